/* A C host of libreadout-scan.so: loads a network, reads an image with scanPredict, prints the answer.
 *   readout_scan_c_host PROTOTXT CAFFEMODEL IMAGE */
#include <stdio.h>

#include <readout.h>
#include <readout_scan.h>

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    if (!ocrInit(argv[1], argv[2])) return 3;
    FILE *file = fopen(argv[3], "rb");
    if (!file) return 4;
    static unsigned char bytes[1 << 22];
    const size_t size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    char text[64];
    const int code = scanPredict(bytes, (int)size, text, sizeof text);
    if (code != READOUT_OK) return 5;
    printf("%s\n", text);
    return READOUT_SCAN_MAX_CALLS > 1 ? 0 : 6;
}
