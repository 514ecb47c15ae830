// The only program of the small Linux that tools/emulated_kernel_tests.sh
// boots on an emulated processor: it shows which vector extensions the
// processor offers a program, proves that the AVX-512 instructions work,
// runs the kernel test program and powers the machine off.
//
// What the run reads from the initial RAM disk:
//   /zentil_kernel_tests_static  the test program
//   /test-env                    NAME=VALUE lines, added to its environment
//   /test-args                   its arguments, one a line
// What it prints, on the console (the emulator's serial port), for the
// script to find:
//   "zentil-init: started"            once init runs (the boot is over)
//   "zentil-init: probe passed"       or "zentil-init: probe FAILED ..."
//   "zentil-init: end status=N"       N = the test program's exit code, or
//                                     128 + its signal, or 125 when it could
//                                     not run (no AVX-512, probe failed).
// init never returns: the kernel would panic. It powers off instead.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <immintrin.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

enum { kMaxItems = 64, kMaxText = 8192 };

static const char kTestProgram[] = "/zentil_kernel_tests_static";

// A console for stdin, stdout and stderr: the kernel opens /dev/console for
// init only when the RAM disk holds that node, which an archive made without
// root cannot; the devtmpfs mounted here has it.
static void openConsole(void) {
  mkdir("/dev", 0755);
  if (mount("devtmpfs", "/dev", "devtmpfs", 0, NULL) != 0 && errno != EBUSY) return;
  if (fcntl(1, F_GETFD) != -1) return;
  const int fd = open("/dev/console", O_RDWR | O_NOCTTY);
  if (fd < 0) return;
  for (int i = 0; i < 3; ++i)
    if (fd != i) dup2(fd, i);
  if (fd > 2) close(fd);
}

// The lines of a small file, each NUL-terminated in place; returns their
// count (0 when the file is missing).
static int readLines(const char* path, char* text, char** lines) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  size_t size = 0;
  ssize_t got;
  while (size < kMaxText - 1 && (got = read(fd, text + size, kMaxText - 1 - size)) > 0) size += (size_t)got;
  close(fd);
  text[size] = '\0';
  int count = 0;
  for (char* line = strtok(text, "\n"); line && count < kMaxItems - 1; line = strtok(NULL, "\n"))
    if (*line) lines[count++] = line;
  lines[count] = NULL;
  return count;
}

// A few 512-bit and 256-bit (VL) byte, word and mask operations whose result
// is known, each checked against the same work done one lane at a time: an
// emulator that lacks an instruction or gets one wrong fails here, before
// the tests could blame the kernels.
__attribute__((target("avx512f,avx512bw,avx512vl"))) static int avx512Probe(void) {
  uint8_t a[64], b[64], sum[64], want[64];
  for (int i = 0; i < 64; ++i) {
    a[i] = (uint8_t)(i * 7 + 200);
    b[i] = (uint8_t)(i * 13);
  }
  // Saturating byte addition (BW), all 64 lanes.
  _mm512_storeu_si512(sum, _mm512_adds_epu8(_mm512_loadu_si512(a), _mm512_loadu_si512(b)));
  for (int i = 0; i < 64; ++i) want[i] = (uint8_t)(a[i] + b[i] > 255 ? 255 : a[i] + b[i]);
  if (memcmp(sum, want, sizeof sum) != 0) return 1;
  // A byte compare into a mask register and its count (BW).
  const __mmask64 greater = _mm512_cmpgt_epu8_mask(_mm512_loadu_si512(a), _mm512_loadu_si512(b));
  uint64_t wantMask = 0;
  for (int i = 0; i < 64; ++i)
    if (a[i] > b[i]) wantMask |= (uint64_t)1 << i;
  if ((uint64_t)greater != wantMask) return 2;
  // Word multiply-high of bytes widened to words: the divide-by-255 form
  // the kernels use, (x * 257 + 257) >> 16 = floor(x / 255) for x up to
  // 255 * 255 (BW).
  uint16_t x[32], q[32];
  for (int i = 0; i < 32; ++i) x[i] = (uint16_t)(i * 2039);
  const __m512i xv = _mm512_loadu_si512(x);
  _mm512_storeu_si512(q,
                      _mm512_mulhi_epu16(_mm512_add_epi16(xv, _mm512_set1_epi16(1)), _mm512_set1_epi16(257)));
  for (int i = 0; i < 32; ++i)
    if (q[i] != x[i] / 255) return 3;
  // A masked 256-bit add that keeps the lanes outside the mask (VL).
  int32_t c[8], d[8];
  for (int i = 0; i < 8; ++i) c[i] = i * 1000, d[i] = -i;
  const __m256i cv = _mm256_loadu_si256((const __m256i*)c);
  _mm256_storeu_si256((__m256i*)d, _mm256_mask_add_epi32(cv, 0x5A, cv, _mm256_set1_epi32(3)));
  for (int i = 0; i < 8; ++i)
    if (d[i] != ((0x5A >> i) & 1 ? i * 1000 + 3 : i * 1000)) return 4;
  return 0;
}

// A byte permute across the whole 512-bit register (VBMI), reversing it.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static int vbmiProbe(void) {
  uint8_t v[64], index[64], out[64];
  for (int i = 0; i < 64; ++i) v[i] = (uint8_t)(i * 3 + 1), index[i] = (uint8_t)(63 - i);
  _mm512_storeu_si512(out, _mm512_permutexvar_epi8(_mm512_loadu_si512(index), _mm512_loadu_si512(v)));
  for (int i = 0; i < 64; ++i)
    if (out[i] != v[63 - i]) return 5;
  return 0;
}

static int runTests(void) {
  static char envText[kMaxText], argText[kMaxText];
  char* envLines[kMaxItems];
  char* args[kMaxItems + 1];
  const int envCount = readLines("/test-env", envText, envLines);
  args[0] = (char*)kTestProgram;
  readLines("/test-args", argText, args + 1);

  const pid_t child = fork();
  if (child < 0) {
    printf("zentil-init: fork failed: %s\n", strerror(errno));
    return 125;
  }
  if (child == 0) {
    for (int i = 0; i < envCount; ++i) putenv(envLines[i]);
    execv(kTestProgram, args);
    printf("zentil-init: cannot run %s: %s\n", kTestProgram, strerror(errno));
    fflush(stdout);
    _exit(125);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return 125;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    printf("zentil-init: the tests ended on signal %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  return 125;
}

int main(void) {
  openConsole();
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("zentil-init: started\n");

  __builtin_cpu_init();
  const struct {
    const char* name;
    int has;
  } features[] = {
      {"sse2", __builtin_cpu_supports("sse2")},         {"avx2", __builtin_cpu_supports("avx2")},
      {"avx512f", __builtin_cpu_supports("avx512f")},   {"avx512bw", __builtin_cpu_supports("avx512bw")},
      {"avx512vl", __builtin_cpu_supports("avx512vl")}, {"avx512vbmi", __builtin_cpu_supports("avx512vbmi")},
  };
  printf("zentil-init: processor:");
  for (size_t i = 0; i < sizeof features / sizeof *features; ++i)
    printf(" %s=%s", features[i].name, features[i].has ? "yes" : "no");
  printf("\n");

  int status = 125;
  if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw") ||
      !__builtin_cpu_supports("avx512vl")) {
    printf("zentil-init: probe FAILED: the processor offers no AVX-512 BW and VL\n");
  } else {
    int probe = avx512Probe();
    if (probe == 0 && __builtin_cpu_supports("avx512vbmi")) probe = vbmiProbe();
    if (probe != 0) {
      printf("zentil-init: probe FAILED: check %d gave a wrong result\n", probe);
    } else {
      printf("zentil-init: probe passed\n");
      status = runTests();
    }
  }
  printf("zentil-init: end status=%d\n", status);
  fflush(stdout);
  // The power-off does not wait for the serial port to send what it holds.
  tcdrain(1);
  sync();
  reboot(RB_POWER_OFF);
  // Only if the power-off failed: wait for the script to end the emulator.
  for (;;) pause();
}
