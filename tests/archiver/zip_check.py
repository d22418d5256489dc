# Python's zipfile and unzip judging the stand-ins' archives for the archiver tests, and the quick
# Unix-side work of tens of thousands of files that would be slow through Wine.
# Wine starts this without waiting for it: the answer goes to the file named first, whole at once.
#   make FOLDER ZIP FOLDERS FILES  a tree FOLDER/root of FOLDERS folders of FILES small files each,
#                                  and ZIP holding the same entries, written by zipfile
#   compare ZIP FOLDER             the end records' form, unzip's test and the entries that differ
#                                  between the archive and the tree below FOLDER
#   list ZIP                       name, size, packed size and header offset of every entry
#   names ZIP                      zipfile's and unzip's test, then each entry as zipfile reads it
#                                  (names without the UTF-8 flag as cp936, as a Chinese PC does):
#                                  UTF-8 flag|cp936 holds the name|stored bytes in hex|name|content
#                                  in hex, or - for a folder; the answer is UTF-8
#   stream ZIP FOLDER              the entries that differ between the tree below FOLDER and what
#                                  jar unpacks from ZIP read as a stream, by its local headers alone
#   remove FOLDER                  the folder and everything in it
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile


def content(number, name):
    return name.encode() * (number % 3)


def make(folder, zip_path, folders, files):
    with zipfile.ZipFile(zip_path, 'w', zipfile.ZIP_DEFLATED) as archive:
        archive.writestr('root/', b'')
        for f in range(folders):
            folder_name = 'root/d%03d/' % f
            os.makedirs(os.path.join(folder, folder_name))
            archive.writestr(folder_name, b'')
            for n in range(files):
                name = folder_name + '%05d.txt' % (f * files + n)
                data = content(n, name)
                with open(os.path.join(folder, name), 'wb') as out:
                    out.write(data)
                archive.writestr(name, data)
    return 'made'


def zip_entries(zip_path):
    entries = {}
    with zipfile.ZipFile(zip_path) as archive:
        for info in archive.infolist():
            name = info.filename.encode('utf-8' if info.flag_bits & 0x800 else 'cp437')
            entries[name] = None if info.is_dir() else archive.read(info)
    return entries


def folder_entries(folder):
    entries = {}
    for top, folders, files in os.walk(os.fsencode(folder)):
        relative = os.path.relpath(top, os.fsencode(folder)).replace(b'\\', b'/')
        prefix = b'' if relative == b'.' else relative + b'/'
        for name in folders:
            entries[prefix + name + b'/'] = None
        for name in files:
            with open(os.path.join(top, name), 'rb') as f:
                entries[prefix + name] = f.read()
    return entries


def end_form(zip_path):
    with open(zip_path, 'rb') as f:
        f.seek(0, os.SEEK_END)
        tail_at = max(0, f.tell() - 65557)
        f.seek(tail_at)
        tail = f.read()
    end = tail.rfind(b'PK\x05\x06')
    return 'zip64' if end >= 20 and tail[end - 20:end - 16] == b'PK\x06\x07' else 'classic'


def compare(zip_path, folder):
    tested = subprocess.run(['unzip', '-tqq', zip_path], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    archived, present = zip_entries(zip_path), folder_entries(folder)
    names = set(archived) | set(present)
    differ = sorted(n.decode('latin-1') for n in names if archived.get(n, 0) != present.get(n, 0))
    return '%s unzip=%d differences=%s' % (end_form(zip_path), tested, differ[:5])


def listing(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        return '\n'.join('%s %d %d %d' % (i.filename, i.file_size, i.compress_size, i.header_offset)
                         for i in archive.infolist())


def names(zip_path):
    tested = subprocess.run(['unzip', '-tqq', zip_path], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    with zipfile.ZipFile(zip_path, metadata_encoding='cp936') as archive:
        lines = ['testzip=%r unzip=%d' % (archive.testzip(), tested)]
        for info in archive.infolist():
            utf8 = bool(info.flag_bits & 0x800)
            try:
                info.filename.encode('cp936')
                in_cp936 = 1
            except UnicodeEncodeError:
                in_cp936 = 0
            stored = info.filename.encode('utf-8' if utf8 else 'cp936')
            data = '-' if info.is_dir() else archive.read(info).hex()
            lines.append('%d|%d|%s|%s|%s' % (utf8, in_cp936, stored.hex(), info.filename, data))
    return '\n'.join(lines)


def stream(zip_path, folder):
    if shutil.which('jar') is None:
        return 'no streaming reader'
    with tempfile.TemporaryDirectory() as out, open(zip_path, 'rb') as archive:
        run = subprocess.run(['jar', 'x'], stdin=archive, cwd=out, capture_output=True, text=True)
        if run.returncode != 0:
            return 'jar failed: ' + run.stderr.splitlines()[0]
        unpacked, present = folder_entries(out), folder_entries(folder)
    names = set(unpacked) | set(present)
    differ = sorted(n.decode('latin-1') for n in names if unpacked.get(n, 0) != present.get(n, 0))
    return 'differences=%s' % differ[:5]


def remove(folder):
    shutil.rmtree(folder, ignore_errors=True)
    return 'removed'


def main():
    answer_path, command, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        if command == 'make':
            answer = make(arguments[0], arguments[1], int(arguments[2]), int(arguments[3]))
        else:
            answer = {'compare': compare, 'list': listing, 'names': names, 'stream': stream,
                      'remove': remove}[command](*arguments)
    except Exception as error:
        answer = 'failed: %r' % error
    with open(answer_path + '.part', 'w', encoding='utf-8') as f:
        f.write(answer)
    os.rename(answer_path + '.part', answer_path)


main()
