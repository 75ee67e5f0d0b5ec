// Real sound files judged twice: by the program, and by the game's own decoder,
// JOrbis, loading each as the game loads a sound (test/support/
// JorbisVerdict.java). Each file is made by Debian's encoders and tools, some
// then cut, joined, tagged or damaged here as files get damaged; the two must
// agree on whether it plays, and on whether its end came. The program's words
// for each are checked beside.
//
// With KESTRIMO_TEST_EMULATOR set (to "wine"), the program is the Windows one,
// started through it and typed the folder as a Windows user types it; the
// Windows suite runs this so (kestrimo-wine-decoder_test.sh), since only the
// host has the encoders and Java.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "command_output.h"
#include "dialogue.h"
#include "folder.h"
#include "ogg_pages.h"
#include "run_program-posix.h"
#include "sound_tools-posix.h"

namespace {

using Edit = std::function<std::string(const std::string&)>;

struct DecoderCase {
  const char* szLabel;
  std::vector<std::string> vstrPrograms;  // what the command needs
  std::string strCommand;                 // makes s.ogg in the working directory
  Edit edit;                              // then changes its bytes; null: none
  const char* szExpected;  // what follows "\n  s.ogg" on standard error; null: nothing
};

const std::vector<std::string> kvstrOggenc = {"sox", "oggenc"};
const std::string kstrMono = makeTone(1) + " && oggenc -Q -o s.ogg in.wav";
const std::string kstrLong = makeTone(1, 44100, "20") + " && oggenc -Q -o s.ogg in.wav";

std::string joined(const std::vector<std::string>& vstr) {
  std::string str;
  for (const std::string& strPiece : vstr)
    str += strPiece;
  return str;
}

// A byte of page iPage changed, its checksum left as it was.
Edit damagePage(size_t iPage) {
  return [iPage](const std::string& strFile) {
    std::vector<std::string> vstrPages = oggPagesOf(strFile);
    std::string& strPage = vstrPages.at(std::min(iPage, vstrPages.size() - 1));
    strPage[strPage.size() / 2] = static_cast<char>(strPage[strPage.size() / 2] ^ 0x40);
    return joined(vstrPages);
  };
}

Edit dropPage(size_t iPage) {
  return [iPage](const std::string& strFile) {
    std::vector<std::string> vstrPages = oggPagesOf(strFile);
    vstrPages.erase(vstrPages.begin() + static_cast<std::ptrdiff_t>(iPage));
    return joined(vstrPages);
  };
}

// Cut cbInto bytes into page iPage (the last page at most), or half-way.
Edit cutInPage(size_t iPage, size_t cbInto = SIZE_MAX) {
  return [iPage, cbInto](const std::string& strFile) {
    const std::vector<std::string> vstrPages = oggPagesOf(strFile);
    const size_t i = std::min(iPage, vstrPages.size() - 1);
    const std::vector<std::string> vstrBefore(vstrPages.begin(),
                                              vstrPages.begin() + static_cast<std::ptrdiff_t>(i));
    return joined(vstrBefore) +
           vstrPages[i].substr(0, cbInto == SIZE_MAX ? vstrPages[i].size() / 2 : cbInto);
  };
}

Edit append(std::string strTail) {
  return [strTail](const std::string& strFile) { return strFile + strTail; };
}

// The first audio packet (on page 3) turned into one that is no audio packet:
// its type bit set, the page's checksum made right.
std::string withHeaderTypeAudio(const std::string& strFile) {
  std::vector<std::string> vstrPages = oggPagesOf(strFile);
  std::string& strPage = vstrPages.at(3);
  const size_t ichBody = 27 + static_cast<unsigned char>(strPage[26]);
  strPage[ichBody] = static_cast<char>(strPage[ichBody] | 1);
  strPage = withChecksum(strPage);
  return joined(vstrPages);
}

// An ID3v2 tag of 100 bytes in front, as a tagging program puts it there.
std::string withTagInFront(const std::string& strFile) {
  return std::string("ID3\x04\0\0\0\0\0\x64", 10) + "TIT2" + std::string(96, '\0') + strFile;
}

std::vector<DecoderCase> decoderCases() {
  const char* const kszDamaged = "   (damaged at ";
  return {
      {"oggenc mono", kvstrOggenc, kstrMono, nullptr, nullptr},
      {"oggenc stereo", kvstrOggenc, makeTone(2) + " && oggenc -Q -o s.ogg in.wav", nullptr, "\n"},
      {"oggenc 3 channels", kvstrOggenc, makeTone(3) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (3 channels: the game plays only mono or stereo)\n"},
      {"oggenc 4 channels", kvstrOggenc, makeTone(4) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (4 channels: the game plays only mono or stereo)\n"},
      {"oggenc 5.1", kvstrOggenc, makeTone(6) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (6 channels: the game plays only mono or stereo)\n"},
      {"oggenc 7.1", kvstrOggenc, makeTone(8) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       "   (8 channels: the game plays only mono or stereo)\n"},
      {"oggenc 8 kHz", kvstrOggenc, makeTone(1, 8000) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       nullptr},
      {"oggenc 96 kHz", kvstrOggenc, makeTone(1, 96000) + " && oggenc -Q -o s.ogg in.wav", nullptr,
       nullptr},
      {"oggenc long", kvstrOggenc, kstrLong, nullptr, nullptr},
      {"oggenc lowest quality", kvstrOggenc,
       makeTone(1, 44100, "5") + " && oggenc -Q -q -1 -o s.ogg in.wav", nullptr, nullptr},
      {"ffmpeg libvorbis",
       {"sox", "ffmpeg"},
       makeTone(1) + " && ffmpeg -loglevel error -i in.wav -c:a libvorbis s.ogg",
       nullptr,
       nullptr},
      {"ffmpeg libvorbis 5.1",
       {"sox", "ffmpeg"},
       makeTone(6) + " && ffmpeg -loglevel error -i in.wav -c:a libvorbis s.ogg",
       nullptr,
       "   (6 channels: the game plays only mono or stereo)\n"},
      {"ffmpeg's own Vorbis encoder",
       {"sox", "ffmpeg"},
       makeTone(2) + " && ffmpeg -loglevel error -i in.wav -c:a vorbis -strict -2 s.ogg",
       nullptr,
       "\n"},
      {"sox", {"sox"}, makeTone(1) + " && sox in.wav s.ogg", nullptr, nullptr},
      {"a huge comment",
       {"sox", "oggenc", "vorbiscomment"},
       kstrMono + " && { printf 'COMMENT='; head -c 300000 /dev/zero | tr '\\0' x; echo; } >c.txt" +
           " && vorbiscomment -w -c c.txt s.ogg && rm c.txt",
       nullptr,
       nullptr},
      {"two files joined", kvstrOggenc,
       kstrMono + " && mv s.ogg a.ogg && oggenc -Q -o b.ogg in.wav && cat a.ogg b.ogg >s.ogg" +
           " && rm a.ogg b.ogg",
       nullptr, "   (two sounds joined: the game plays neither)\n"},
      {"a file joined to itself", kvstrOggenc,
       kstrMono + " && cat s.ogg s.ogg >a.ogg && mv a.ogg s.ogg", nullptr,
       "   (two sounds joined: the game plays neither)\n"},
      {"two streams merged",
       {"sox", "oggenc", "oggz-merge"},
       kstrMono + " && mv s.ogg a.ogg && oggenc -Q -o b.ogg in.wav && oggz-merge -o s.ogg a.ogg" +
           " b.ogg && rm a.ogg b.ogg",
       nullptr,
       "   (two sounds joined: the game plays neither)\n"},
      {"video first",
       {"sox", "ffmpeg"},
       makeTone(1) +
           " && ffmpeg -loglevel error -f lavfi -i testsrc=duration=0.2:size=64x48:rate=10" +
           " -i in.wav -c:v libtheora -c:a libvorbis s.ogg",
       nullptr,
       "   (a video stream inside)\n"},
      {"sound first, video beside",
       {"sox", "ffmpeg"},
       makeTone(1) +
           " && ffmpeg -loglevel error -f lavfi -i testsrc=duration=0.2:size=64x48:rate=10" +
           " -i in.wav -map 1:a -map 0:v -c:a libvorbis -c:v libtheora s.ogg",
       nullptr,
       "   (a video stream inside)\n"},
      {"oggz-chop without a skeleton",
       {"sox", "oggenc", "oggz-chop"},
       kstrLong + " && oggz-chop -k -s 5 -e 10 -o a.ogg s.ogg && mv a.ogg s.ogg",
       nullptr,
       "   (a page missing)\n"},
      {"oggz-chop with a skeleton",
       {"sox", "oggenc", "oggz-chop"},
       kstrLong + " && oggz-chop -s 5 -e 10 -o a.ogg s.ogg && mv a.ogg s.ogg",
       nullptr,
       "   (Ogg, not Vorbis)\n"},
      {"a page dropped", kvstrOggenc, kstrLong, dropPage(5), "   (a page missing)\n"},
      {"first page damaged", kvstrOggenc, kstrLong, damagePage(0), "   (damaged at byte 0)\n"},
      {"comment page damaged", kvstrOggenc, kstrLong, damagePage(1), "   (damaged at byte 58)\n"},
      {"an audio page damaged", kvstrOggenc, kstrLong, damagePage(5), kszDamaged},
      {"the last page damaged", kvstrOggenc, kstrLong, damagePage(SIZE_MAX), kszDamaged},
      {"an audio packet that is none", kvstrOggenc, kstrLong, withHeaderTypeAudio, kszDamaged},
      {"cut inside the identification page", kvstrOggenc, kstrMono, cutInPage(0),
       "   (cut inside its headers)\n"},
      {"cut inside the setup header", kvstrOggenc, kstrMono, cutInPage(1),
       "   (cut inside its headers)\n"},
      {"cut at an audio page", kvstrOggenc, kstrLong, cutInPage(4, 0), "\n"},
      {"cut inside an audio page", kvstrOggenc, kstrLong, cutInPage(4), "\n"},
      {"cut 26 bytes into a page", kvstrOggenc, kstrLong, cutInPage(4, 26), "\n"},
      {"cut 27 bytes into a page", kvstrOggenc, kstrLong, cutInPage(4, 27), "\n"},
      {"cut inside the last page", kvstrOggenc, kstrLong, cutInPage(SIZE_MAX), "\n"},
      {"an ID3v1 tag after", kvstrOggenc, kstrMono, append("TAG" + std::string(125, ' ')),
       "   (a tag after the sound)\n"},
      {"an APE tag after", kvstrOggenc, kstrMono,
       append("APETAGEX\xd0\x07\0\0" + std::string(20, '\0')), "   (a tag after the sound)\n"},
      {"an ID3v2 tag before", kvstrOggenc, kstrMono, withTagInFront,
       "   (a tag before the sound)\n"},
      {"100 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(100, '\0')),
       kszDamaged},
      {"27 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(27, '\0')),
       kszDamaged},
      {"26 bytes of padding after", kvstrOggenc, kstrMono, append(std::string(26, '\0')), nullptr},
      {"bytes between pages", kvstrOggenc, kstrLong,
       [](const std::string& strFile) {
         std::vector<std::string> vstrPages = oggPagesOf(strFile);
         vstrPages[5].insert(0, "junk");
         return joined(vstrPages);
       },
       kszDamaged},
  };
}

// The file's pages and packets, edited field by field. A real file's three
// headers are taken from it, changed, laid on pages (as oggenc lays them,
// or another legal way), and its audio pages follow, numbered on.
using Packets = std::vector<std::string>;
using Layout = std::function<std::vector<size_t>(const Packets&)>;

size_t segmentsOf(const std::string& strPacket) {
  return strPacket.size() / 255 + 1;
}

std::vector<size_t> oggencLayout(const Packets& vstr) {
  return {1, segmentsOf(vstr[1]) + segmentsOf(vstr[2])};
}

uint32_t serialOf(const std::string& strPage) {
  uint32_t u = 0;
  for (size_t i = 4; i-- > 0;)
    u = u << 8 | static_cast<unsigned char>(strPage[14 + i]);
  return u;
}

void putNumber(std::string* pstr, size_t ich, uint64_t u, size_t cb) {
  for (size_t i = 0; i < cb; ++i)
    (*pstr)[ich + i] = static_cast<char>(u >> (8 * i) & 0xff);
}

Edit headersChanged(std::function<void(Packets*)> change, Layout layout = oggencLayout) {
  return [change, layout](const std::string& strFile) {
    const std::vector<std::string> vstrPages = oggPagesOf(strFile);
    Packets vstrHeaders = oggPacketsOf(strFile);
    vstrHeaders.resize(3);
    change(&vstrHeaders);
    std::string strOut = oggPagesLaid(vstrHeaders, layout(vstrHeaders), serialOf(vstrPages[0]));
    size_t iPage = oggPagesOf(strOut).size();
    for (size_t i = 2; i < vstrPages.size(); ++i) {
      std::string strPage = vstrPages[i];
      putNumber(&strPage, 18, iPage++, 4);
      strOut += withChecksum(strPage);
    }
    return strOut;
  };
}

// Header iPacket with a byte set to another value.
Edit headerByte(size_t iPacket, size_t ich, uint8_t u) {
  return headersChanged(
      [iPacket, ich, u](Packets* pv) { (*pv)[iPacket][ich] = static_cast<char>(u); });
}

Edit headerNumber(size_t iPacket, size_t ich, uint32_t u) {
  return headersChanged([iPacket, ich, u](Packets* pv) { putNumber(&(*pv)[iPacket], ich, u, 4); });
}

Edit headerAppended(size_t iPacket, std::string strTail) {
  return headersChanged([iPacket, strTail](Packets* pv) { (*pv)[iPacket] += strTail; });
}

Edit headerReplaced(size_t iPacket, std::string strPacket) {
  return headersChanged([iPacket, strPacket](Packets* pv) { (*pv)[iPacket] = strPacket; });
}

Layout segmentsPerPage(std::vector<size_t> vcSegments) {
  return [vcSegments](const Packets&) { return vcSegments; };
}

Edit laidAs(Layout layout) {
  return headersChanged([](Packets*) {}, std::move(layout));
}

// The setup header's framing bit: its last bit set. The modes stand before it,
// 41 bits each: the block flag, the window and transform types (16 bits each),
// the mapping number (8 bits).
size_t framingBitOf(const std::string& strSetup) {
  size_t iBit = strSetup.size() * 8 - 1;
  while ((static_cast<unsigned char>(strSetup[iBit / 8]) >> (iBit % 8) & 1) == 0)
    --iBit;
  return iBit;
}

void flipBit(std::string* pstr, size_t iBit) {
  (*pstr)[iBit / 8] = static_cast<char>((*pstr)[iBit / 8] ^ 1 << (iBit % 8));
}

// The setup header with the bit so far before its framing bit flipped.
Edit setupBitFlipped(size_t cbBitsBeforeFraming) {
  return headersChanged([cbBitsBeforeFraming](Packets* pv) {
    flipBit(&(*pv)[2], framingBitOf((*pv)[2]) - cbBitsBeforeFraming);
  });
}

// The setup header with bit iBit of the packet flipped.
Edit setupBitFlippedAt(size_t iBit) {
  return headersChanged([iBit](Packets* pv) { flipBit(&(*pv)[2], iBit); });
}

// The setup header with cBits bits from bit iBit of the packet on set to u.
Edit setupBitsSet(size_t iBit, unsigned cBits, uint32_t u) {
  return headersChanged([iBit, cBits, u](Packets* pv) {
    for (unsigned i = 0; i < cBits; ++i) {
      std::string& str = (*pv)[2];
      const size_t iAt = iBit + i;
      if ((static_cast<unsigned char>(str[iAt / 8]) >> (iAt % 8) & 1) != (u >> i & 1))
        flipBit(&str, iAt);
    }
  });
}

std::string le32(uint32_t u) {
  std::string str(4, '\0');
  putNumber(&str, 0, u, 4);
  return str;
}

// A comment header: the vendor's length and string, the count, each comment's
// length and string, the framing byte; any length may be told wrong.
std::string commentHeader(uint32_t cbVendor, uint32_t cComments, uint32_t cbComment,
                          const std::string& strEnd = "\x01") {
  return "\x03vorbis" + le32(cbVendor) + "Kestrimo" + le32(cComments) + le32(cbComment) +
         "TITLE=Door" + strEnd;
}

// Page iPage (the last at most) with its flags or granule position changed,
// the checksum made right.
Edit pageChanged(size_t iPage, std::function<void(std::string*)> change) {
  return [iPage, change](const std::string& strFile) {
    std::vector<std::string> vstrPages = oggPagesOf(strFile);
    std::string& strPage = vstrPages.at(std::min(iPage, vstrPages.size() - 1));
    change(&strPage);
    strPage = withChecksum(strPage);
    return joined(vstrPages);
  };
}

Edit flagsChanged(size_t iPage, uint8_t uSet, uint8_t uClear = 0) {
  return pageChanged(iPage, [uSet, uClear](std::string* p) {
    (*p)[5] = static_cast<char>(((*p)[5] | uSet) & ~uClear);
  });
}

Edit granuleSet(size_t iPage, uint64_t u) {
  return pageChanged(iPage, [u](std::string* p) { putNumber(p, 6, u, 8); });
}

// The block size exponents of the identification header: the short block's,
// the long block's.
Edit blockSizes(unsigned uShort, unsigned uLong) {
  return headerByte(0, 28, static_cast<uint8_t>(uLong << 4 | uShort));
}

// The files made from a real one by changing single fields, each with the
// page checksum made right: every header field at its edges and past them,
// bytes after each header, the stream's flags on other pages, the headers laid
// on pages in other legal ways, granule positions at the 32-bit edges.
std::vector<DecoderCase> fieldCases() {
  const char* const kszDamaged = "   (damaged at ";
  std::vector<DecoderCase> vCases = {
      {"identification version 1", kvstrOggenc, kstrMono, headerByte(0, 7, 1), kszDamaged},
      {"identification version 2^24", kvstrOggenc, kstrMono, headerByte(0, 10, 1), kszDamaged},
      {"identification of no channels", kvstrOggenc, kstrMono, headerByte(0, 11, 0), kszDamaged},
      {"identification rate 0", kvstrOggenc, kstrMono, headerNumber(0, 12, 0), kszDamaged},
      {"identification rate 1", kvstrOggenc, kstrMono, headerNumber(0, 12, 1), nullptr},
      {"identification rate 2^31 - 1", kvstrOggenc, kstrMono, headerNumber(0, 12, 0x7fffffff),
       nullptr},
      {"identification rate 2^31", kvstrOggenc, kstrMono, headerNumber(0, 12, 0x80000000u),
       kszDamaged},
      {"identification bitrates all ones", kvstrOggenc, kstrMono,
       headersChanged([](Packets* pv) { (*pv)[0].replace(16, 12, 12, '\xff'); }), nullptr},
      {"identification framing bit clear", kvstrOggenc, kstrMono, headerByte(0, 29, 0xfe),
       kszDamaged},
      {"identification framing byte 3", kvstrOggenc, kstrMono, headerByte(0, 29, 3), nullptr},
      {"identification cut before its framing byte", kvstrOggenc, kstrMono,
       headersChanged([](Packets* pv) { (*pv)[0].resize(29); }), kszDamaged},
      {"identification padded", kvstrOggenc, kstrMono, headerAppended(0, std::string(3, '\xff')),
       nullptr},
      {"block sizes the wrong way round", kvstrOggenc, kstrMono, blockSizes(9, 8), kszDamaged},
      {"block sizes 2^2 and 2^11", kvstrOggenc, kstrMono, blockSizes(2, 11), kszDamaged},
      {"comment vendor length past the packet", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(40, 1, 10)), kszDamaged},
      {"comment vendor length 2^31", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(0x80000000u, 1, 10)), kszDamaged},
      {"comment count past the packet", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 2, 10)), kszDamaged},
      {"comment count 2^32 - 1", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 0xffffffffu, 10)), kszDamaged},
      {"comment length past the packet", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 1, 11)), kszDamaged},
      {"comment length 2^31", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 1, 0x80000000u)), kszDamaged},
      {"comment framing bit missing", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 1, 10, "")), kszDamaged},
      {"comment framing bit clear", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 1, 10, "\xfe")), kszDamaged},
      {"comment padded", kvstrOggenc, kstrMono,
       headerReplaced(1, commentHeader(8, 1, 10, std::string("\x01\0\xff", 3))), nullptr},
      {"comment of no vendor and no comments", kvstrOggenc, kstrMono,
       headerReplaced(1, "\x03vorbis" + le32(0) + le32(0) + "\x01"), nullptr},
      {"setup padded with a zero byte", kvstrOggenc, kstrMono,
       headerAppended(2, std::string(1, '\0')), nullptr},
      {"setup padded with a byte of ones", kvstrOggenc, kstrMono, headerAppended(2, "\xff"),
       nullptr},
      {"setup padded with 100 bytes", kvstrOggenc, kstrMono,
       headerAppended(2, std::string(100, '\x55')), nullptr},
      {"setup codebook count one more", kvstrOggenc, kstrMono,
       headersChanged([](Packets* pv) { ++(*pv)[2][7]; }), kszDamaged},
      {"setup codebook sync pattern", kvstrOggenc, kstrMono, headerByte(2, 8, 0x43), kszDamaged},
      // In oggenc's third codebook (from bit 1804 on: 9 entries, 8 of them
      // codes of 3 bits), the first code made longer: the decoder's tree of
      // the codes has room for 18 nodes, twice the entries, and the codes then
      // need 18, or 19.
      {"setup codebook tree that fills the decoder's room", kvstrOggenc, kstrMono,
       setupBitsSet(1872, 5, 14 - 1), nullptr},
      {"setup codebook tree a node past the decoder's room", kvstrOggenc, kstrMono,
       setupBitsSet(1872, 5, 15 - 1), kszDamaged},
      // Fields that the decoder takes in the header and fails on only where an
      // audio packet uses them: the bits of oggenc's mono setup header (its
      // books, floors and residues) that make each so, found by flipping each.
      {"setup codebook over-full, the sound uses it", kvstrOggenc, kstrMono, setupBitFlippedAt(130),
       kszDamaged},
      {"setup codebook over-full, the sound does not use it", kvstrOggenc, kstrMono,
       setupBitFlippedAt(11215), nullptr},
      {"setup codebook over-full by a used flag, the sound does not use it", kvstrOggenc, kstrMono,
       setupBitFlippedAt(12546), nullptr},
      {"setup residue book without values", kvstrOggenc, kstrMono, setupBitFlippedAt(25033),
       kszDamaged},
      {"setup residue past the block it codes", kvstrOggenc, kstrMono, setupBitFlippedAt(24944),
       kszDamaged},
      {"setup residue classbook of more entries than classifications", kvstrOggenc, kstrMono,
       setupBitFlippedAt(24990), kszDamaged},
      {"setup residue classbook of another book, the sound plays", kvstrOggenc, kstrMono,
       setupBitFlippedAt(25205), nullptr},
      {"setup floor 1 multiplier 3", kvstrOggenc, kstrMono, setupBitFlippedAt(24345), kszDamaged},
      {"setup floor 1 posts at one x", kvstrOggenc, kstrMono, setupBitFlippedAt(24360), kszDamaged},
      {"setup floor 1 subclass book of more entries than heights", kvstrOggenc, kstrMono,
       setupBitFlippedAt(24276), kszDamaged},
      {"setup framing bit clear", kvstrOggenc, kstrMono, setupBitFlipped(0), kszDamaged},
      {"setup cut by a byte", kvstrOggenc, kstrMono,
       headersChanged([](Packets* pv) { (*pv)[2].pop_back(); }), kszDamaged},
      {"setup last mode's mapping number", kvstrOggenc, kstrMono, setupBitFlipped(3), kszDamaged},
      {"setup last mode's transform type", kvstrOggenc, kstrMono, setupBitFlipped(9), kszDamaged},
      {"setup last mode's window type", kvstrOggenc, kstrMono, setupBitFlipped(25), kszDamaged},
      // The long block's mode made short: its floor's range is wider than a
      // short block.
      {"setup last mode's block flag", kvstrOggenc, kstrMono, setupBitFlipped(41), kszDamaged},
      {"identification and comment on the first page", kvstrOggenc, kstrMono,
       laidAs(segmentsPerPage({2, 255})), nullptr},
      {"all three headers on the first page", kvstrOggenc, kstrMono, laidAs(segmentsPerPage({255})),
       nullptr},
      {"each header on a page of its own", kvstrOggenc, kstrMono, laidAs([](const Packets& v) {
         return std::vector<size_t>{1, segmentsOf(v[1]), segmentsOf(v[2])};
       }),
       nullptr},
      {"setup over four pages", kvstrOggenc, kstrMono, laidAs([](const Packets& v) {
         return std::vector<size_t>{1, segmentsOf(v[1]) + 1, 1, 2};
       }),
       nullptr},
      {"an empty page among the headers", kvstrOggenc, kstrMono,
       laidAs(segmentsPerPage({1, 0, 255})), nullptr},
      {"comment over two pages", kvstrOggenc, kstrMono,
       headersChanged(
           [](Packets* pv) { (*pv)[1] = commentHeader(8, 1, 1010).insert(37, 1000, 'x'); },
           segmentsPerPage({1, 2, 255})),
       nullptr},
      {"identification over two pages", kvstrOggenc, kstrMono,
       headersChanged([](Packets* pv) { (*pv)[0] += std::string(70000, '\0'); },
                      segmentsPerPage({255, 255})),
       nullptr},
      {"first-page flag on page 1", kvstrOggenc, kstrLong, flagsChanged(1, 2), nullptr},
      {"first-page flag on page 3", kvstrOggenc, kstrLong, flagsChanged(3, 2), nullptr},
      {"first-page flag on the last page", kvstrOggenc, kstrLong, flagsChanged(SIZE_MAX, 2),
       nullptr},
      {"first-page flag missing", kvstrOggenc, kstrLong, flagsChanged(0, 0, 2), kszDamaged},
      {"last-page flag on page 1", kvstrOggenc, kstrLong, flagsChanged(1, 4), nullptr},
      {"last-page flag on page 3", kvstrOggenc, kstrLong, flagsChanged(3, 4), nullptr},
      {"last-page flag missing", kvstrOggenc, kstrLong, flagsChanged(SIZE_MAX, 0, 4), "\n"},
      {"continued flag on an audio page", kvstrOggenc, kstrLong, flagsChanged(3, 1), nullptr},
  };
  // Granule positions at the 32-bit edges (and the 64-bit ones), on the last
  // page and on one in the middle.
  static const char* const kaszGranules[] = {
      "last granule 2^31 - 1", "last granule 2^31", "last granule 2^32 - 1", "last granule 2^32",
      "last granule -1",       "middle granule 0",  "middle granule 2^32",   "middle granule -1"};
  const uint64_t auGranules[] = {0x7fffffff, 0x80000000u, 0xffffffffu,  0x100000000u,
                                 UINT64_MAX, 0,           0x100000000u, UINT64_MAX};
  for (size_t i = 0; i < 8; ++i)
    vCases.push_back({kaszGranules[i], kvstrOggenc, kstrLong,
                      granuleSet(i < 5 ? SIZE_MAX : 3, auGranules[i]), nullptr});
  // Block sizes from 2^6 to 2^13 of each kind, the other kind as oggenc has
  // it where that may be: the decoder fails on a block narrower than its
  // floor's range (oggenc's: 128 for short blocks, 1024 for long ones).
  static const char* const kaszShort[] = {
      "short blocks 2^6",  "short blocks 2^7",  "short blocks 2^8",  "short blocks 2^9",
      "short blocks 2^10", "short blocks 2^11", "short blocks 2^12", "short blocks 2^13"};
  static const char* const kaszLong[] = {"long blocks 2^6",  "long blocks 2^7",  "long blocks 2^8",
                                         "long blocks 2^9",  "long blocks 2^10", "long blocks 2^11",
                                         "long blocks 2^12", "long blocks 2^13", "long blocks 2^14",
                                         "long blocks 2^15"};
  for (unsigned u = 6; u <= 13; ++u)
    vCases.push_back({kaszShort[u - 6], kvstrOggenc, kstrMono, blockSizes(u, std::max(u, 11u)),
                      u < 7 ? kszDamaged : nullptr});
  for (unsigned u = 6; u <= 15; ++u)
    vCases.push_back({kaszLong[u - 6], kvstrOggenc, kstrMono, blockSizes(std::min(u, 8u), u),
                      u < 10 ? kszDamaged : nullptr});
  return vCases;
}

// The decoder's verdict: "plays <channels> ended|unended" or "fails <what>".
std::string decoderVerdict(const fs::path& path) {
  return commandOutput(std::string(KESTRIMO_JORBIS_COMMAND) + " '" + path.string() + "'",
                       "no decoder");
}

class SoundFilesAsTheDecoderJudges : public ::testing::TestWithParam<DecoderCase> {};

// Where the notes on how the sounds will be heard begin (they follow the
// notes on whether they play), or the end.
size_t firstHearingNote(const std::string& strErrors) {
  size_t ich = strErrors.size();
  for (const char* sz : {"Note: the game plays these sounds as silence",
                         "Note: the game plays these sounds too quietly",
                         "Note: the game plays these sounds with a crackle",
                         "Note: the game decodes these sounds whole"})
    ich = std::min(ich, strErrors.find(sz));
  return ich;
}

TEST_P(SoundFilesAsTheDecoderJudges, AgreeWithTheGamesDecoder) {
  const DecoderCase& c = GetParam();
  if (std::string(KESTRIMO_JORBIS_COMMAND).empty())
    GTEST_SKIP() << "no Java or no JOrbis jars to ask (see tools/debian-packages)";
  for (const std::string& strProgram : c.vstrPrograms) {
    if (!haveProgram(strProgram))
      GTEST_SKIP() << "no " << strProgram << " to make the file (see tools/debian-packages)";
  }
  const TempFolder folder;
  const fs::path& pathHere = folder.path();
  const fs::path pathSounds = pathHere / "Sounds";
  fs::create_directory(pathSounds);
  ASSERT_TRUE(runIn(pathSounds, c.strCommand + " && rm -f in.wav")) << c.strCommand;
  if (c.edit)
    writeFile(pathSounds / "s.ogg", c.edit(readFile(pathSounds / "s.ogg")));

  const std::string strDecoder = decoderVerdict(pathSounds / "s.ogg");
  const ProgramRun run = runAsTheUserDoes(g_strProgram, pathSounds, pathHere);
  ASSERT_EQ(run.strError, "");
  EXPECT_EQ(run.iExitStatus, 0);
  const std::string& strErrors = run.strErrorOutput;
  // Both verdicts in the test's report (--gtest_output=json), for the table of
  // what each file is.
  const size_t ichLine = strErrors.find("\n  s.ogg");
  RecordProperty("decoder", strDecoder.substr(0, strDecoder.find('\n')));
  RecordProperty("kestrimo", ichLine == std::string::npos
                                 ? std::string("(nothing)")
                                 : strErrors.substr(ichLine + 3, strErrors.find('\n', ichLine + 1) -
                                                                     ichLine - 3));
  const size_t ichSilent = strErrors.find("Warning: the game will not play these .ogg files:");
  const bool fPlays = ichSilent == std::string::npos;
  const bool fEnded = strErrors.find("only up to where they are cut.") == std::string::npos;
  EXPECT_EQ(fPlays, strDecoder.rfind("plays ", 0) == 0) << strDecoder << strErrors;
  if (fPlays) {
    EXPECT_EQ(fEnded, strDecoder.find(" ended") != std::string::npos) << strDecoder << strErrors;
  }
  // How a file the game plays will be heard is told apart, after the verdicts:
  // a field edit may well make a sound long (its rate) or clipped (its blocks).
  const std::string strVerdicts = strErrors.substr(0, firstHearingNote(strErrors));
  if (c.szExpected == nullptr)
    EXPECT_EQ(strVerdicts.find("s.ogg"), std::string::npos) << strErrors;
  else
    EXPECT_NE(strVerdicts.find(std::string("\n  s.ogg") + c.szExpected), std::string::npos)
        << strErrors;
}

// The files made by the tools and damaged as files get damaged, then the
// field edits; all under one name, which the Windows suite runs through Wine.
std::vector<DecoderCase> allCases() {
  std::vector<DecoderCase> vCases = decoderCases();
  for (DecoderCase& c : fieldCases())
    vCases.push_back(std::move(c));
  return vCases;
}

INSTANTIATE_TEST_SUITE_P(Files, SoundFilesAsTheDecoderJudges, ::testing::ValuesIn(allCases()),
                         ByLabel());

}  // namespace
