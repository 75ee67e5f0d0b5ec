#!/usr/bin/env python3
"""Every single bit of the three Vorbis headers of a few real files flipped,
the page checksum made right, and each file judged twice: by the program (its
standard error) and by the game's decoder (JorbisVerdict.java, one JVM for each
batch). Prints the files on which the two disagree, counted by the header field
that the flipped bit lies in, and by what the decoder said.

Not part of the suite: run it by hand after a change to the header parser.

  test/header_flips-probe.py build/dev [folder to keep the files in]

The folder gets the files on which the two disagree, list.txt (each one's name,
field, the program's verdict, the decoder's) and decoder.txt, the decoder's
verdict on every file: a later run with the same folder asks the decoder only
about files it has not judged (the files are made the same each time).

The files are oggenc's: mono, stereo and mono of the lowest quality (-q -1), of
0.3 s of a tone each, undithered, so that a later run makes the same files
(sox and oggenc must be installed); and, where they are
installed, ffmpeg's (stereo, its own Vorbis encoder) and a real effect of
btanks-data made by aoTuV.
"""

import collections
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

BATCH = 900  # the program lists a thousand names at most
SECONDS = 10  # the decoder's time for one file, after which it is told as "hangs"

# The decoder's verdict on each file in a thread of its own, given SECONDS: a
# flipped bit in a codebook's dimensions can keep the decoder busy for minutes
# (the game would stall on the file as long). After a file that hangs the JVM
# ends, and the rest are judged in a new one: the decoder keeps some of its
# tables in static fields, which the thread left running would go on changing
# under the next files.
TIMED = """
public class TimedVerdict {
  public static void main(String[] astrArgs) throws Exception {
    for (String strPath : astrArgs) {
      final String[] astr = {"hangs"};
      Thread t = new Thread(() -> {
        String str;
        try (java.io.InputStream in = new java.io.FileInputStream(strPath)) {
          str = JorbisVerdict.verdict(in);
        } catch (Throwable e) {
          str = "fails thrown " + e.getClass().getSimpleName();
        }
        synchronized (astr) { astr[0] = str; }
      });
      t.setDaemon(true);
      t.start();
      t.join(%d000);
      synchronized (astr) {
        System.out.println(strPath + ": " + astr[0]);
        if (astr[0].equals("hangs")) {
          System.out.flush();
          System.exit(3);
        }
      }
    }
    System.exit(0);
  }
}
""" % SECONDS
WORKERS = 4
AOTUV = "/usr/share/games/btanks/data/sounds/shot.ogg"  # of btanks-data


def crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else r << 1
        table.append(r & 0xFFFFFFFF)
    return table


CRC = crc_table()


def ogg_crc(data):
    r = 0
    for b in data:
        r = ((r << 8) & 0xFFFFFFFF) ^ CRC[((r >> 24) & 0xFF) ^ b]
    return r


def pages_of(data):
    """The pages: (offset, header length, body length)."""
    pages = []
    i = 0
    while i + 27 <= len(data) and data[i:i + 4] == b"OggS":
        c_segments = data[i + 26]
        lacing = data[i + 27:i + 27 + c_segments]
        cb_header = 27 + c_segments
        pages.append((i, cb_header, sum(lacing)))
        i += cb_header + sum(lacing)
    return pages


def header_packets(data):
    """The first three packets, each as the file offsets of its bytes."""
    packets = []
    current = []
    for (i, cb_header, _) in pages_of(data):
        lacing = data[i + 27:i + cb_header]
        ich = i + cb_header
        for cb in lacing:
            current.extend(range(ich, ich + cb))
            ich += cb
            if cb < 255:
                packets.append(current)
                current = []
                if len(packets) == 3:
                    return packets
    return packets


def page_at(pages, ich):
    for (i, cb_header, cb_body) in pages:
        if i <= ich < i + cb_header + cb_body:
            return i, cb_header + cb_body
    raise ValueError(ich)


def with_checksum(data, i_page, cb_page):
    page = bytearray(data[i_page:i_page + cb_page])
    page[22:26] = b"\0\0\0\0"
    page[22:26] = ogg_crc(page).to_bytes(4, "little")
    data[i_page:i_page + cb_page] = page


class Bits:
    """The setup header read as the format packs it, each bit's field noted."""

    def __init__(self, packet, labels):
        self.packet = packet
        self.i = 56  # after "\x05vorbis"
        self.labels = labels

    def take(self, c, label):
        u = 0
        for k in range(c):
            j = self.i + k
            if j // 8 >= len(self.packet):
                raise EOFError
            u |= (self.packet[j // 8] >> (j % 8) & 1) << k
            self.labels[j] = label
        self.i += c
        return u


def lattice_values(c_entries, c_dims):
    u = int(round(c_entries ** (1.0 / c_dims))) + 1
    while u > 0 and u ** c_dims > c_entries:
        u -= 1
    return u


def ilog(u):
    c = 0
    while u:
        c += 1
        u >>= 1
    return c


def setup_labels(packet, c_channels):
    """A label for each bit of the setup header: the field it lies in."""
    labels = ["setup type and name"] * (len(packet) * 8)
    b = Bits(packet, labels)
    try:
        c_books = b.take(8, "codebook count") + 1
        for _ in range(c_books):
            b.take(24, "codebook sync")
            dims = b.take(16, "codebook dimensions")
            entries = b.take(24, "codebook entries")
            if b.take(1, "codebook ordered flag"):
                length = b.take(5, "codebook ordered lengths") + 1
                i = 0
                while i < entries:
                    c = b.take(ilog(entries - i), "codebook ordered lengths")
                    i += c
                    length += 1
            else:
                sparse = b.take(1, "codebook sparse flag")
                for _ in range(entries):
                    if not sparse or b.take(1, "codebook used flags"):
                        b.take(5, "codebook lengths")
            lookup = b.take(4, "codebook lookup type")
            if lookup:
                b.take(32, "codebook lookup minimum")
                b.take(32, "codebook lookup delta")
                bits = b.take(4, "codebook lookup value bits") + 1
                b.take(1, "codebook lookup sequence flag")
                values = lattice_values(entries, dims) if lookup == 1 else entries * dims
                for _ in range(values):
                    b.take(bits, "codebook lookup values")
        c_times = b.take(6, "time count") + 1
        for _ in range(c_times):
            b.take(16, "time type")
        c_floors = b.take(6, "floor count") + 1
        for _ in range(c_floors):
            if b.take(16, "floor type") == 0:
                b.take(8 + 16 + 16 + 6 + 8, "floor0 fields")
                for _ in range(b.take(4, "floor0 fields") + 1):
                    b.take(8, "floor0 books")
                continue
            parts = b.take(5, "floor1 partitions")
            classes = [b.take(4, "floor1 partition classes") for _ in range(parts)]
            dims = {}
            for c in range(max(classes) + 1 if classes else 0):
                dims[c] = b.take(3, "floor1 class dimensions") + 1
                sub = b.take(2, "floor1 class subclass bits")
                if sub:
                    b.take(8, "floor1 class master book")
                for _ in range(1 << sub):
                    b.take(8, "floor1 subclass books")
            b.take(2, "floor1 multiplier")
            rangebits = b.take(4, "floor1 range bits")
            for c in classes:
                for _ in range(dims[c]):
                    b.take(rangebits, "floor1 x values")
        c_residues = b.take(6, "residue count") + 1
        for _ in range(c_residues):
            b.take(16, "residue type")
            b.take(24, "residue begin")
            b.take(24, "residue end")
            b.take(24, "residue partition size")
            c_class = b.take(6, "residue classifications") + 1
            b.take(8, "residue classbook")
            c_used = 0
            for _ in range(c_class):
                cascade = b.take(3, "residue cascade")
                if b.take(1, "residue cascade"):
                    cascade |= b.take(5, "residue cascade") << 3
                c_used += bin(cascade).count("1")
            for _ in range(c_used):
                b.take(8, "residue books")
        c_maps = b.take(6, "mapping count") + 1
        for _ in range(c_maps):
            b.take(16, "mapping type")
            submaps = b.take(4, "mapping submaps") + 1 if b.take(1, "mapping submaps") else 1
            if b.take(1, "mapping coupling flag"):
                for _ in range(b.take(8, "mapping coupling steps") + 1):
                    b.take(ilog(c_channels - 1), "mapping coupling channels")
                    b.take(ilog(c_channels - 1), "mapping coupling channels")
            b.take(2, "mapping reserved")
            if submaps > 1:
                for _ in range(c_channels):
                    b.take(4, "mapping channel submap")
            for _ in range(submaps):
                b.take(8, "mapping submap time")
                b.take(8, "mapping submap floor")
                b.take(8, "mapping submap residue")
        c_modes = b.take(6, "mode count") + 1
        for _ in range(c_modes):
            b.take(1, "mode block flag")
            b.take(16, "mode window type")
            b.take(16, "mode transform type")
            b.take(8, "mode mapping")
        b.take(1, "setup framing bit")
        for j in range(b.i, len(labels)):
            labels[j] = "setup after framing"
    except EOFError:
        pass
    return labels


def id_label(ich):
    for (end, label) in ((7, "id type and name"), (11, "id version"), (12, "id channels"),
                         (16, "id rate"), (28, "id bitrates"), (29, "id block sizes"),
                         (30, "id framing")):
        if ich < end:
            return label
    return "id after framing"


def comment_labels(packet):
    labels = ["comment type and name"] * len(packet)
    ich = 7

    def mark(n, label):
        nonlocal ich
        for j in range(ich, min(ich + n, len(packet))):
            labels[j] = label
        ich += n

    def number():
        return int.from_bytes(packet[ich:ich + 4], "little")

    n = number()
    mark(4, "comment vendor length")
    mark(n, "comment vendor")
    count = number()
    mark(4, "comment count")
    for _ in range(count):
        if ich >= len(packet):
            break
        n = number()
        mark(4, "comment lengths")
        mark(n, "comment strings")
    mark(1, "comment framing")
    mark(len(packet), "comment after framing")
    return labels


def flips_of(data):
    """(label, flipped file) for every bit of the three headers."""
    pages = pages_of(data)
    packets = header_packets(data)
    headers = [bytes(data[i] for i in p) for p in packets]
    c_channels = headers[0][11]
    setup = setup_labels(headers[2], c_channels)
    comment = comment_labels(headers[1])
    for k, offsets in enumerate(packets):
        for ich, ich_file in enumerate(offsets):
            for bit in range(8):
                if k == 0:
                    label = id_label(ich)
                elif k == 1:
                    label = comment[ich]
                else:
                    label = setup[ich * 8 + bit]
                out = bytearray(data)
                out[ich_file] ^= 1 << bit
                with_checksum(out, *page_at(pages, ich_file))
                yield label, bytes(out)


def program_verdicts(program, folder, names):
    run = subprocess.run([program], input=(folder + "/\n").encode(), cwd=os.path.dirname(folder),
                         capture_output=True)
    lines = run.stderr.decode(errors="replace").replace("\r", "").split("\n")
    silent = set()
    if "Warning: the game will not play these .ogg files:" in lines:
        i = lines.index("Warning: the game will not play these .ogg files:") + 1
        while i < len(lines) and not lines[i].startswith("  "):
            i += 1
        while i < len(lines) and lines[i].startswith("  "):
            silent.add(lines[i][2:].split("   (")[0])
            i += 1
    return {name: name not in silent for name in names}


def decoder_verdicts(java, folder, names):
    verdicts = {}
    while len(verdicts) < len(names):
        rest = [name for name in names if name not in verdicts]
        out = subprocess.run(java + rest, cwd=folder, capture_output=True).stdout.decode()
        for line in out.splitlines():
            name, _, verdict = line.partition(": ")
            verdicts[name] = verdict
        if rest[0] not in verdicts:
            verdicts[rest[0]] = "none"  # the JVM gave no verdict at all
    return verdicts


def judge(job):
    """One batch judged both ways, in a folder of its own."""
    program, java, folder, batch, known = job
    os.makedirs(folder)
    names = []
    for n, (_, _, data) in enumerate(batch):
        names.append("s%d.ogg" % n)
        with open(os.path.join(folder, names[-1]), "wb") as f:
            f.write(data)
    plays = program_verdicts(program, folder, names)
    unknown = [name for name, k in zip(names, known) if k is None]
    decoder = decoder_verdicts(java, folder, unknown) if unknown else {}
    shutil.rmtree(os.path.dirname(folder))
    return [(kind, label, data, plays[name], k if k is not None else decoder.get(name, "none"))
            for name, (kind, label, data), k in zip(names, batch, known)]


def numbered_judge(numbered_job):
    i, job = numbered_job
    return i, judge(job)


def main():
    build = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    program = os.path.join(build, "kestrimo")
    jars = "/usr/share/java/jogg.jar:/usr/share/java/jorbis.jar"
    work = tempfile.mkdtemp(prefix="flips-")
    with open(os.path.join(work, "TimedVerdict.java"), "w") as f:
        f.write(TIMED)
    classes = os.path.join(build, "test", "jorbis") + ":" + jars
    subprocess.run(["javac", "-cp", classes, "-d", work, os.path.join(work, "TimedVerdict.java")],
                   check=True)
    # A heap of 1 GiB, as a game is given: a flipped bit can make the decoder
    # ask for gigabytes, which it fails on sooner so.
    java = ["java", "-Xmx1g", "-cp", work + ":" + classes, "TimedVerdict"]
    sources = {}
    wav = os.path.join(work, "in.wav")

    def tone(channels):
        subprocess.run(["sox", "-D", "-n", "-r", "44100", "-b", "16", "-e", "signed-integer", "-c",
                        channels, wav, "synth", "0.3", "sine", "440"], check=True)

    for kind, channels, quality in (("mono", "1", []), ("stereo", "2", []),
                                    ("low", "1", ["-q", "-1"])):
        ogg = os.path.join(work, kind + ".ogg")
        tone(channels)
        subprocess.run(["oggenc", "-Q"] + quality + ["-o", ogg, wav], check=True)
        with open(ogg, "rb") as f:
            sources[kind] = f.read()
    # Other encoders' setup headers: ffmpeg's own Vorbis encoder (stereo), and
    # a real effect made by aoTuV, where its game package is installed.
    if shutil.which("ffmpeg"):
        ogg = os.path.join(work, "ffmpeg.ogg")
        tone("2")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-i", wav, "-c:a", "vorbis", "-strict",
                        "-2", ogg], check=True)
        with open(ogg, "rb") as f:
            sources["ffmpeg"] = f.read()
    if os.path.exists(AOTUV):
        with open(AOTUV, "rb") as f:
            sources["aotuv"] = f.read()
    counts = collections.Counter()
    disagree = collections.Counter()
    # The decoder's verdicts of an earlier run, which a change to the program
    # leaves as they were: "kind index verdict" a line.
    cache = {}
    cache_path = os.path.join(keep, "decoder.txt") if keep is not None else None
    if keep is not None:
        os.makedirs(keep, exist_ok=True)
        for f in os.listdir(keep):
            if f.endswith(".ogg") or f == "list.txt":
                os.unlink(os.path.join(keep, f))
        if os.path.exists(cache_path):
            for line in open(cache_path):
                kind, index, verdict = line.rstrip("\n").split("\t")
                cache[(kind, int(index))] = verdict
    batches = [[]]
    keys = [[]]
    for kind, data in sources.items():
        for index, (label, out) in enumerate(flips_of(data)):
            if len(batches[-1]) == BATCH:
                batches.append([])
                keys.append([])
            batches[-1].append((kind, label, out))
            keys[-1].append((kind, index))
    jobs = [(program, java, os.path.join(work, "b%d" % i, "Sounds"), batch,
             [cache.get(key) for key in keys[i]]) for i, batch in enumerate(batches)]
    with multiprocessing.Pool(WORKERS) as pool:
        for i, results in pool.imap_unordered(numbered_judge, enumerate(jobs)):
            for key, (kind, label, data, program_plays, decoder_says) in zip(keys[i], results):
                if key not in cache and cache_path is not None:
                    cache[key] = decoder_says
                    with open(cache_path, "a") as f:
                        f.write("%s\t%d\t%s\n" % (key + (decoder_says,)))
                counts[label] += 1
                if program_plays == decoder_says.startswith("plays"):
                    continue
                key = (label, "program plays" if program_plays else "program refuses",
                       decoder_says)
                disagree[key] += 1
                if keep is not None:
                    name = "%s-%d.ogg" % (kind, sum(disagree.values()))
                    with open(os.path.join(keep, name), "wb") as f:
                        f.write(data)
                    with open(os.path.join(keep, "list.txt"), "a") as f:
                        f.write("%s\t%s\t%s\t%s\n" % ((name,) + key))
    shutil.rmtree(work)
    total = sum(counts.values())
    print("%d files, %d disagreements" % (total, sum(disagree.values())))
    for (label, program_says, decoder_says), c in sorted(disagree.items(),
                                                          key=lambda kv: -kv[1]):
        print("%6d  %-32s %-16s decoder: %s" % (c, label, program_says, decoder_says))


if __name__ == "__main__":
    main()
