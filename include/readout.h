/*
 * readout: reads the number shown on a display, meter, scale or label in a photograph.
 *
 * The library keeps one network per process. Load it with ocrInit, then call ocrPredict once per image.
 *
 * Calling rules:
 *   - One network per process: every ocrInit replaces the network that all later ocrPredict calls use.
 *   - Calls must not overlap: recognition sets the shared network's input and runs it, so a host must never let
 *     ocrInit and ocrPredict run at the same time, neither with each other nor with themselves. The library starts
 *     no threads and takes no locks. add may be called at any time.
 *   - No C++ exception ever leaves these functions.
 *   - Bad images cost little: the image's size is read from its header before anything is decoded, and an image
 *     beyond the limits below is refused as no image. The caller's bytes are decoded where they are, not copied.
 *   - Every image is read in bounded time: recognition works within a fixed budget per image (contours traced,
 *     digit-shaped boxes scored, lines and glyphs read; the README lists it), far above what any photo needs.
 *     An image whose texture offers more work than that reads as nothing: "" and READOUT_OK.
 *   - The decoders of OpenCV (libjpeg, libpng, ...) print their own diagnostics on standard error ("Corrupt JPEG
 *     data: ...", "libpng error: ..."); the library cannot silence them without taking over the process's
 *     standard error, so it leaves that to the host.
 */
#ifndef READOUT_H
#define READOUT_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(READOUT_BUILDING_LIBRARY)
#define READOUT_API __attribute__((visibility("default")))
#else
#define READOUT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The largest image read: width x height at most READOUT_MAX_IMAGE_PIXELS (100 megapixels; a JPEG 2000 image
   counts its pixels once per component), neither side longer than READOUT_MAX_IMAGE_SIDE. Formats read: PNG,
   JPEG, BMP, TIFF, WebP, JPEG 2000, the portable maps (PBM, PGM, PPM, PAM, PFM), Sun raster, Radiance HDR and
   OpenEXR; floating-point images are taken as 0 to 1. Anything else, DICOM and GIF among it, is no image. */
#define READOUT_MAX_IMAGE_PIXELS 100000000
#define READOUT_MAX_IMAGE_SIDE 1048576
/* The largest encoded image: imageSize is an int. */
#define READOUT_MAX_IMAGE_BYTES 2147483647

/* Result codes of ocrPredict. */
enum {
    READOUT_OK = 0,           /* recognition ran and the whole answer fitted (the answer may be "") */
    READOUT_NO_NETWORK = -1,  /* no network is loaded; text is "" */
    READOUT_NOT_AN_IMAGE = -2,/* the bytes are no image the library reads (damaged, beyond the limits above, null or
                                 of size <= 0); text is "" */
    READOUT_TRUNCATED = -3,   /* the answer did not fit: text holds its first textCapacity - 1 bytes */
    READOUT_FAILED = -4       /* recognition failed inside (an image library error, exhausted memory); text is "" */
};

/* Returns a + b, wrapping in two's complement on overflow. Unrelated to recognition. */
READOUT_API int add(int a, int b);

/*
 * Loads a Caffe network: prototxtPath is the description (text format), caffeModelPath the weights (binary).
 * A null path is taken as "". Returns true when the network was read and installed; false on any failure, in
 * which case the network loaded before (or none) stays in use. A network is installed only when it can classify:
 * a blank 24 x 24 image and one of a bright bar, each fed to its input "data", must each give on "prob" a 2-D
 * float output of one row with at least 11 classes (0-9 the digits, 10 the decimal point, 11 and above no
 * character), every value a finite number. An empty network is refused too.
 */
READOUT_API bool ocrInit(const char *prototxtPath, const char *caffeModelPath);

/*
 * Reads the number in an encoded image (any format OpenCV decodes) of imageSize bytes at imageBytes and writes it
 * into text as a zero-terminated string of the characters 0-9 and at most one ".". Returns a READOUT_ code.
 *
 * The answer, of length L, is written whole when L < textCapacity (READOUT_OK); otherwise its first
 * textCapacity - 1 bytes are written and terminated (READOUT_TRUNCATED). A null text or a textCapacity of 0 or
 * less writes nothing, and the code is what it would otherwise be. Neither buffer is kept after the call.
 */
READOUT_API int ocrPredict(const unsigned char *imageBytes, int imageSize, char *text, int textCapacity);

#ifdef __cplusplus
}
#endif

#endif /* READOUT_H */
