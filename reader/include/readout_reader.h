/*
 * readout-reader: the learned reader.
 *
 * It finds the rows of an image that may hold a number (the image as given, and the display windows and digit
 * rows found in it), reads each row whole with a row recogniser (a convolutional network scoring every column of
 * the row, decoded by connectionist temporal classification) and returns every reading with its text, how sure it
 * is and where it lies. It does not use the exact pipeline of readout.h and does not change it.
 *
 * Calling rules:
 *   - A reader is opened from a model folder, which holds the row recogniser's network files
 *     (row-recogniser.prototxt and row-recogniser.caffemodel).
 *   - Each reader is independent of every other: readers opened separately may read at the same time, one per
 *     thread. One reader must not be used by two threads at once.
 *   - Every answer is the same for the same bytes and model folder.
 *   - No C++ exception ever leaves these functions.
 */
#ifndef READOUT_READER_H
#define READOUT_READER_H

#if defined(READOUT_READER_BUILDING_LIBRARY)
#define READOUT_READER_API __attribute__((visibility("default")))
#else
#define READOUT_READER_API
#endif

/* A reading's text holds at most READOUT_READER_TEXT_CAPACITY - 1 characters; longer rows are cut. */
#define READOUT_READER_TEXT_CAPACITY 32

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ReadoutReader ReadoutReader;

/* One number read in an image. */
typedef struct ReadoutReading {
    /* Digits with at most one '.' and perhaps a leading '-'; always at least one digit; NUL-terminated. */
    char text[READOUT_READER_TEXT_CAPACITY];
    /* How sure the reader is, 0 to 1, that this is the image's reading and every character of it is right: a
       number smaller than the image's tallest is less likely to be its reading, and so less sure. */
    float confidence;
    /* The row's four corners in the image's pixels, x then y: top left, top right, bottom right, bottom left
       as the row reads (for a row turned in the photo, its corners turn with it). */
    float corners[8];
} ReadoutReading;

/* The result codes, the same as ocrPredict's (readout.h) where they mean the same. */
enum {
    READOUT_READER_OK = 0,             /* read; *count readings found (maybe none) */
    READOUT_READER_NO_READER = -1,     /* reader is null */
    READOUT_READER_NOT_AN_IMAGE = -2,  /* the bytes are no image, or are null / of size <= 0 */
    READOUT_READER_TRUNCATED = -3,     /* more readings than room: the best capacity were written */
    READOUT_READER_FAILED = -4         /* reading failed inside (image library error, memory) */
};

/*
 * Opens a reader from a model folder. Returns NULL when the folder or one of its network files is missing,
 * unreadable or of the wrong shape, and then writes a message naming the file and saying why into error (at most
 * errorCapacity bytes, NUL-terminated; error may be NULL).
 */
READOUT_READER_API ReadoutReader *readoutReaderOpen(const char *modelFolder, char *error, int errorCapacity);

/*
 * Reads the numbers in an encoded image file (PNG, JPEG, anything OpenCV decodes). Writes the best readings
 * first (most confident first; the first is "the reading") into readings, at most capacity of them, and sets
 * *count to how many the image holds (count may be NULL). Returns one of the codes above; on any code but 0 and
 * -3 no reading is written and *count is 0. readings may be NULL when capacity is 0, to count them.
 */
READOUT_READER_API int readoutReaderRead(ReadoutReader *reader, const unsigned char *imageBytes, int imageSize,
                                         ReadoutReading *readings, int capacity, int *count);

/* Closes a reader and frees what it holds; NULL is ignored. */
READOUT_READER_API void readoutReaderClose(ReadoutReader *reader);

#ifdef __cplusplus
}
#endif

#endif /* READOUT_READER_H */
