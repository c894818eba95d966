/* A C host of the installed library: consumer PROTOTXT WEIGHTS IMAGE prints the number in IMAGE. */
#include <stdio.h>
#include <stdlib.h>

#include <readout.h>

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s PROTOTXT WEIGHTS IMAGE\n", argv[0]);
        return 2;
    }
    if (!ocrInit(argv[1], argv[2])) {
        fprintf(stderr, "cannot load the network\n");
        return 1;
    }
    FILE *file = fopen(argv[3], "rb");
    if (!file) return 1;
    static unsigned char bytes[1 << 24];
    const size_t size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    char text[64];
    const int code = ocrPredict(bytes, (int)size, text, sizeof text);
    if (code != READOUT_OK) {
        fprintf(stderr, "ocrPredict answered %d\n", code);
        return 1;
    }
    printf("%s\n", text);
    return 0;
}
