/* The native reference for Pixora's JPEG open: the same work done with
 * Debian's libjpeg-turbo on Linux. Each run reads the file into memory,
 * allocates one fresh full-size 32-bit buffer and decodes into it (BGRX,
 * like a DIB section), then frees it again, so every run pays for first
 * touching fresh memory as a real open does.
 *
 * usage: jpeg_decode_reference FILE RUNS   (prints key=value lines)
 */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <jpeglib.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static unsigned char* read_file(const char* path, unsigned long* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    *size = (unsigned long)ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* data = malloc(*size);
    if (data && fread(data, 1, *size, f) != *size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    return data;
}

/* One open; returns the pixel count, 0 on failure (libjpeg exits itself on
 * a fatal error, which is fine for a benchmark of a known-good file). */
static unsigned long open_once(const char* path, int* width, int* height) {
    unsigned long size = 0;
    unsigned char* data = read_file(path, &size);
    if (!data) return 0;
    struct jpeg_decompress_struct cinfo;
    struct jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t)cinfo.output_width * 4;
    unsigned char* pixels = malloc(stride * cinfo.output_height);
    if (!pixels) return 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        unsigned count = cinfo.output_height - cinfo.output_scanline;
        if (count > 16) count = 16;
        for (unsigned i = 0; i < count; ++i) rows[i] = pixels + stride * (cinfo.output_scanline + i);
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    *width = (int)cinfo.output_width;
    *height = (int)cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    /* Keep the decode from being optimised away. */
    volatile unsigned char sink = pixels[stride * (size_t)(*height / 2) + 8];
    (void)sink;
    free(pixels);
    free(data);
    return (unsigned long)*width * (unsigned long)*height;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: jpeg_decode_reference FILE RUNS\n");
        return 2;
    }
    int runs = atoi(argv[2]);
    if (runs < 1) runs = 1;
    double* times = calloc((size_t)runs, sizeof *times);
    int width = 0, height = 0;
    for (int i = 0; i < runs; ++i) {
        const double start = now_ms();
        if (!open_once(argv[1], &width, &height)) {
            fprintf(stderr, "cannot decode %s\n", argv[1]);
            return 1;
        }
        times[i] = now_ms() - start;
    }
    qsort(times, (size_t)runs, sizeof *times, compare);
    printf("pixels=%dx%d\nreference_open_ms_min=%.1f\nreference_open_ms_median=%.1f\n", width, height, times[0],
           times[runs / 2]);
    free(times);
    return 0;
}
