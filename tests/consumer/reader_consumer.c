/* A C host of the installed learned reader: reader_consumer MODEL_DIR IMAGE prints the best number in IMAGE. */
#include <stdio.h>
#include <stdlib.h>

#include <readout_reader.h>

/* Opens a reader, passes it one file's encoded bytes, closes it and prints the first reading;
   wrong usage exits with 2, other failures with 1. */
int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s MODEL_DIR IMAGE\n", argv[0]);
        return 2;
    }
    char error[512];
    ReadoutReader *reader = readoutReaderOpen(argv[1], error, sizeof error);
    if (!reader) {
        fprintf(stderr, "cannot open the reader: %s\n", error);
        return 1;
    }
    FILE *file = fopen(argv[2], "rb");
    if (!file) return 1;
    /* Static because 16 MiB (1 << 24 bytes) could overflow the stack; the bound also keeps size
       within int for the cast. */
    static unsigned char bytes[1 << 24];
    const size_t size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    ReadoutReading readings[8];
    int count = 0;
    const int code = readoutReaderRead(reader, bytes, (int)size, readings, 8, &count);
    readoutReaderClose(reader);
    /* A truncated answer still passes, since only readings[0] is printed. */
    if ((code != READOUT_READER_OK && code != READOUT_READER_TRUNCATED) || count < 1) {
        fprintf(stderr, "readoutReaderRead answered %d with %d readings\n", code, count);
        return 1;
    }
    printf("%s\n", readings[0].text);
    return 0;
}
