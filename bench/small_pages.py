#!/usr/bin/env python3
"""Reloads the files Wine's processes map into the page cache one 4 KB page at a time.

    small_pages.py PATH...    (files, or folders taken whole)

This machine's kernel caches a file read ahead in large blocks (up to 2 MB) and, when a process
maps the file at an address on the block's boundary, counts the whole block as that process's
own at its first touch. Where Wine places a mapping then decides whether a theme file or a font
adds 0.25 MB or 2 MB to a working set: a build of the program using 0.5 MB less once peaked
1.3 MB higher, its theme file's mapping having moved onto such a boundary.
Windows counts only the pages touched. Read back a page at a time, a file is cached in pages, and
each process counts what it touches, whatever the address. Run while no process of the prefix has
these files mapped: the kernel does not drop a mapped page.
"""
import os
import sys

PAGE = 4096


def reload_in_pages(path):
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return 0
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        # No read-ahead: each read brings in the one page it asks for.
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_RANDOM)
        size = os.fstat(fd).st_size
        for offset in range(0, size, PAGE):
            os.pread(fd, PAGE, offset)
        return size
    finally:
        os.close(fd)


def files_under(path):
    if os.path.isfile(path):
        yield path
        return
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            if os.path.isfile(full) and not os.path.islink(full):
                yield full


def main(paths):
    count = total = 0
    for path in paths:
        for name in files_under(path):
            total += reload_in_pages(name)
            count += 1
    print("reloaded %d files (%d MB) a page at a time" % (count, total >> 20), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
