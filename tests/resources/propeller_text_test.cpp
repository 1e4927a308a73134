// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// Checks the bundled text propeller.txt: its encoding, line count, headings, indentation, width,
// characters and a choice of verbatim lines. The raw bytes serve the encoding test directly, while
// the other tests work on the decoded text split at its newlines. Tables and messages count lines
// from 1, and the step to the list's index from 0 is made at each lookup. Every test reads the
// resource anew, so none depends on another or on their order.
QByteArray propellerBytes() {
    return velkaro::resourceBytes(QStringLiteral("propeller.txt"));
}

// The text's lines, numbered from 1 by the callers; the final newline ends line 82.
QStringList propellerLines() {
    QString text = QString::fromUtf8(propellerBytes());
    // Splitting with the final newline still there would add an empty 83rd entry, as "a\n" splits
    // into "a" and "". Only one newline goes, so a second one would still be counted as a line.
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    return text.split(u'\n');
}

// value() gives an empty string for a number past the end, so a text that is too short fails a
// comparison instead of reading out of bounds.
std::string lineAt(const QStringList& lines, int number) {
    return lines.value(number - 1).toStdString();
}

struct LineRow {
    const char* why;
    int number;
    const char* text;
};

TEST(PropellerText, IsUtf8WithEightyTwoLfTerminatedLines) {
    const QByteArray bytes = propellerBytes();
    ASSERT_FALSE(bytes.isEmpty()) << "resource :/propeller.txt missing";
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.endsWith('\n'));
    EXPECT_FALSE(bytes.endsWith("\n\n"));

    QStringDecoder decoder(QStringDecoder::Utf8);
    // Turning the decoder's result into a QString is what runs the decoding, so hasError() has to
    // be asked after this line. fromUtf8() in propellerLines() would replace malformed bytes
    // without reporting them.
    const QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF))) << "byte order mark";

    EXPECT_EQ(propellerLines().size(), 82);
}

TEST(PropellerText, HeadingsStandUnindentedAtTheirLines) {
    const LineRow rows[] = {
        {"first line", 1, "DURCHMESSER:"},
        {"pitch", 9, "STEIGUNG:"},
        {"engine speed", 16, "DREHZAHLEN:"},
        {"no colon", 27, "RAKE / BOWLIFT / CUP"},
        {"no colon, no empty line before", 50, "BEZEICHNUNGEN"},
        {"no colon", 54, "SCHLUPF"},
        {"blades", 69, "BLATTANZAHL:"},
        {"capital umlaut", 78, "VENTILATIONSÖFFNUNGEN:"},
    };
    const QStringList lines = propellerLines();
    for (const LineRow& row : rows) {
        EXPECT_EQ(lineAt(lines, row.number), row.text) << row.why;
    }
}

// The whole list is compared, so an extra empty line fails as well as a lost one. Each expected
// number is the line just before a heading, such as 8 before STEIGUNG: on 9; only the heading on
// 50 has none before it.
TEST(PropellerText, EmptyLinesAreExactlyTheSectionBreaks) {
    const QStringList lines = propellerLines();
    std::vector<int> empty;
    for (int number = 1; number <= lines.size(); ++number) {
        if (lines[number - 1].isEmpty()) {
            empty.push_back(number);
        }
    }
    // Blank-only lines would not count as empty here, so they show up in the indentation test.
    EXPECT_EQ(empty, (std::vector<int>{8, 15, 26, 53, 68, 77}));
}

TEST(PropellerText, BodyLinesAreIndentedPerSection) {
    // Both ends of a range are included. Together with the eight headings and the six empty lines
    // these ranges cover each of the 82 lines once, so lines added or removed mean shifting the
    // numbers in all the tables.
    struct Body {
        const char* section;
        int first;
        int last;
        int blanks;
    };
    const Body bodies[] = {
        {"diameter, the only one with one blank", 2, 7, 1},
        {"pitch", 10, 14, 2},
        {"engine speed", 17, 25, 2},
        {"rake, runs into the next heading", 28, 49, 2},
        {"designations", 51, 52, 2},
        {"slip", 55, 67, 2},
        {"blades", 70, 76, 2},
        {"ventilation holes, up to the last line", 79, 82, 2},
    };
    const QStringList lines = propellerLines();
    for (const Body& body : bodies) {
        for (int number = body.first; number <= body.last; ++number) {
            const QString line = lines.value(number - 1);
            int blanks = 0;
            while (blanks < line.size() && line[blanks] == u' ') {
                ++blanks;
            }
            EXPECT_EQ(blanks, body.blanks) << body.section << ", line " << number;
            // In a line of blanks alone the count reaches the line's size. A missing line reads as
            // empty and fails here too, as 0 is not below 0.
            EXPECT_LT(blanks, line.size()) << body.section << ", line " << number << " is blank";
        }
    }
}

TEST(PropellerText, LinesFitTheListBoxWidth) {
    const QStringList lines = propellerLines();
    // This stops the test before lines[4] is read from a shorter list.
    ASSERT_GE(lines.size(), 5);
    // Counted in characters: an umlaut is one character but two bytes.
    EXPECT_EQ(lines[4].size(), 92) << "line 5 is the one long line";
    for (int number = 1; number <= lines.size(); ++number) {
        if (number != 5) {
            EXPECT_LE(lines[number - 1].size(), 80) << "line " << number;
        }
    }
}

TEST(PropellerText, UsesOnlyAsciiAndTheGermanLetters) {
    // Of the capital umlauts only Ö is allowed, as in VENTILATIONSÖFFNUNGEN; an Ä or Ü would fail,
    // and so would a tab, which lies below 0x20.
    const QString german = QStringLiteral(u"äöüÖß");
    const QStringList lines = propellerLines();
    for (int number = 1; number <= lines.size(); ++number) {
        for (const QChar c : lines[number - 1]) {
            const bool printableAscii = c.unicode() >= 0x20 && c.unicode() <= 0x7E;
            EXPECT_TRUE(printableAscii || german.contains(c))
                << "line " << number << ": U+" << std::hex << static_cast<int>(c.unicode());
        }
    }
}

// The expected texts include the leading blanks, so a changed indentation fails here as well.
TEST(PropellerText, NumberLinesAndLastLineAreVerbatim) {
    const LineRow rows[] = {
        {"inch in cm, point decimal", 10,
         "  Die Steigung wird in inches angegeben ( ein inch = 2.54cm )."},
        {"distance for pitch 20", 13, "  das dann 50.8cm. Da 2.54cm x 20inch = 50.8 cm!"},
        {"rpm drop for more pitch", 18,
         "  Steigung , so wird sich die Drehzahl um ca. 250 Umdrehungen reduzieren."},
        {"rpm drop for cup, last line before a heading", 49, "  um ca. 200 Umdrehungen."},
        {"straight quotes, old spelling", 51,
         "  Die Bezeichnung \" 13 1/2 x 21 \" bedeutet daß der Propeller einen Durchmesser"},
        {"comma decimal", 52,
         "  von 13 1/2 ( 34,29cm )inches hat und die \" 21 \" ist die Steigung."},
        {"least slip", 60,
         "  beträgt der Schlupf mindestens 6% , da ein Propeller ohne Schlupf nicht"},
        {"typical slip", 67, "  Typische Werte für Schlupf sind 6 bis 15%."},
        {"last line", 82, "  etwas schneller vonstatten."},
    };
    const QStringList lines = propellerLines();
    for (const LineRow& row : rows) {
        EXPECT_EQ(lineAt(lines, row.number), row.text) << row.why;
    }
}

} // namespace
