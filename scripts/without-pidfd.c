// without-pidfd PROGRAM [ARGUMENT...]: runs PROGRAM as on a Linux kernel older than 5.4, where
// waitid(2) knows no P_PIDFD.
//
// The arm64 tests run under qemu-user. Debian bookworm's qemu 7.2 passes waitid(P_PIDFD) through to
// this kernel, which answers, but refuses clone(CLONE_PIDFD) with EINVAL. Qt's QProcess picks pidfds
// by that waitid alone, so under qemu it would start no program at all (cupsd, pdftotext, the
// built tools). With waitid(P_PIDFD) refused here, Qt forks as it does on an older kernel, which qemu
// emulates. The filter holds for everything PROGRAM starts; no other call is touched.
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#else
#error "without-pidfd knows the system call numbers of x86-64 and arm64 only"
#endif

#define P_PIDFD 3

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "uso: without-pidfd PROGRAMMA [ARGOMENTO...]\n");
        return 2;
    }
    // The idtype is an int: the low half of the first argument on these little-endian machines.
    struct sock_filter instructions[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_waitid, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, P_PIDFD, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
    };
    const struct sock_fprog filter = {sizeof instructions / sizeof instructions[0], instructions};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        fprintf(stderr, "without-pidfd: filtro seccomp non installato: %s\n", strerror(errno));
        return 1;
    }
    execvp(argv[1], argv + 1);
    fprintf(stderr, "without-pidfd: %s: %s\n", argv[1], strerror(errno));
    return 127;
}
