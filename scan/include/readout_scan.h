/*
 * readout-scan: tries harder than ocrPredict on whole photos.
 *
 * From one encoded image it makes a bounded set of variants (the image as given, and candidate display windows
 * cut out tightly, levelled, scaled so the digits are about 40 pixels high, contrast-normalised and, when the
 * digits slant, sheared upright), reads each with ocrPredict and chooses among the answers.
 *
 * Calling rules:
 *   - It reads with the network that libreadout.so holds: load it with ocrInit (readout.h) in the same process
 *     first. libreadout-scan.so needs libreadout.so and uses the copy the process has already loaded.
 *   - The same as ocrPredict's: calls must not overlap with each other, with ocrInit or with ocrPredict. No
 *     threads are started, and every answer is the same for the same bytes and network.
 *   - At most READOUT_SCAN_MAX_CALLS calls of ocrPredict per image.
 *   - No C++ exception ever leaves these functions.
 *
 * The answer is chosen so: every variant that reads a non-empty answer supports each answer whose digits
 * contain its digits as one run (itself, and the longer reads it is part of, when it has two digits or more);
 * the answer with the most support wins, the first read among equals; but the answer of the image as given,
 * which is read first, stands when it has at least as many digits as that winner.
 */
#ifndef READOUT_SCAN_H
#define READOUT_SCAN_H

#if defined(READOUT_SCAN_BUILDING_LIBRARY)
#define READOUT_SCAN_API __attribute__((visibility("default")))
#else
#define READOUT_SCAN_API
#endif

/* The largest number of ocrPredict calls one image costs: the image as given and up to 18 variants (three of
   each of four windows; the whole image at two heights, and narrowed too when it looks squashed, and at the
   first height with its segments joined in either ink; then the spare heights of the first windows while calls
   remain). */
#define READOUT_SCAN_MAX_CALLS 19

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Reads the number in an encoded image as ocrPredict does, trying the variants described above, and writes the
 * chosen answer into text. Returns ocrPredict's codes (readout.h): 0 when the whole answer fitted, -1 when no
 * network is loaded, -2 when the bytes are no image, -3 when the answer was cut to textCapacity - 1 bytes, -4
 * when recognition failed inside. A null text or a textCapacity of 0 or less writes nothing.
 */
READOUT_SCAN_API int scanPredict(const unsigned char *imageBytes, int imageSize, char *text, int textCapacity);

/*
 * Does what scanPredict does and also writes a PNG to pngPath that shows the windows found in the image and
 * every variant tried, each with what ocrPredict answered for it and the chosen answer marked. Returns
 * scanPredict's code, or -4 when the PNG cannot be written.
 */
READOUT_SCAN_API int scanDebugView(const unsigned char *imageBytes, int imageSize, const char *pngPath, char *text,
                                   int textCapacity);

#ifdef __cplusplus
}
#endif

#endif /* READOUT_SCAN_H */
