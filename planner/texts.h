// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// The planner's own texts in German, marked for lupdate; text() gives them
// in the language of the loaded translation (English under an English
// locale). The numbers' texts come from the core and are not translated.
namespace velkaro::planner {

// Holds the German source texts of the window and looks up their translation at the moment of use.
// Each constant is a plain C string that QT_TRANSLATE_NOOP only marks for extraction; nothing is
// translated until text() gets it, so the constants can exist before a translation is loaded. The
// German wording is also the lookup key under the context "Planner": a reworded text falls back to
// German until the translation follows. Numbered placeholders are filled by the caller after the
// lookup, which lets a translation reorder them.
inline QString text(const char* german) {
    return QCoreApplication::translate("Planner", german);
}

// A label's text without its mnemonic marker, as AT-SPI names the control.
inline QString withoutMnemonic(QString label) {
    // Removes each ampersand, so "&Berechnen" becomes "Berechnen". The label is taken by value,
    // and the caller's string stays unchanged.
    return label.remove(QLatin1Char('&'));
}

namespace t {
// Also written into exported PDF files as their creator.
inline const char* const kTitle = QT_TRANSLATE_NOOP("Planner", "Velkaro Planer");
inline const char* const kFile = QT_TRANSLATE_NOOP("Planner", "&Datei");
inline const char* const kOpen = QT_TRANSLATE_NOOP("Planner", "Ö&ffnen…");
inline const char* const kReset = QT_TRANSLATE_NOOP("Planner", "&Zurücksetzen");
inline const char* const kQuit = QT_TRANSLATE_NOOP("Planner", "&Beenden");
inline const char* const kHelp = QT_TRANSLATE_NOOP("Planner", "Hilfe");
inline const char* const kHelpTitle = QT_TRANSLATE_NOOP("Planner", "Velkaro Planer – Hilfe");
// The adjacent pieces join into one literal, so the whole page is a single translation entry and a
// change to any sentence affects all of it. It describes keys and marks set up elsewhere, such as
// Tab leaving the table, and has to change with them.
inline const char* const kHelpPage = QT_TRANSLATE_NOOP(
    "Planner",
    "<h2>Velkaro Planer</h2>"
    "<p><b>Tabelle</b>: die Geschwindigkeit für jede Steigung (Zoll) und Drehzahl (U/min) bei "
    "einer Untersetzung und einem Schlupf (%). Steigungen als Liste (19;21;23) oder Bereich "
    "(17:25:2). Pfeiltasten bewegen sich in der Tabelle, Tab verlässt sie; Strg+C kopiert die "
    "gewählten Zellen mit allen Stellen.</p>"
    "<p><b>Diagramm</b>: eine Linie je Steigung; ein Schlupfband zeigt den Bereich zwischen zwei "
    "Schlupfwerten.</p>"
    "<p><b>Lösen</b>: genau ein Feld leer lassen, „Berechnen“ füllt es.</p>"
    "<p><b>Messfahrten</b>: Drehzahl und GPS-Geschwindigkeit hin und zurück (km/h); der "
    "Schlupf jeder Fahrt und des Mittels.</p>"
    "<p><b>Live</b>: Werte eines Bordnetzes oder einer Aufzeichnung.</p>"
    "<p>Ein rot umrandetes Feld wird nicht verwendet: der Grund steht darunter und im Tooltip. "
    "Ein gestrichelt umrandetes Feld wird verwendet, sein Wert ist aber ungewöhnlich.</p>");
// The Alt keys here are T, G, L, M and I. The chart cannot use D, which the file menu has.
inline const char* const kTableTab = QT_TRANSLATE_NOOP("Planner", "&Tabelle");
inline const char* const kChartTab = QT_TRANSLATE_NOOP("Planner", "Dia&gramm");
inline const char* const kSolveTab = QT_TRANSLATE_NOOP("Planner", "&Lösen");
inline const char* const kRunsTab = QT_TRANSLATE_NOOP("Planner", "&Messfahrten");
inline const char* const kLiveTab = QT_TRANSLATE_NOOP("Planner", "L&ive");

// Plain names without unit or Alt key. They serve as accessible names and as the %1 of the reasons
// below, so they have to read well before a colon, as in "Schlupf: keine Zahl".
inline const char* const kPitches = QT_TRANSLATE_NOOP("Planner", "Steigung");
inline const char* const kRpmFrom = QT_TRANSLATE_NOOP("Planner", "Drehzahl von");
inline const char* const kRpmTo = QT_TRANSLATE_NOOP("Planner", "Drehzahl bis");
inline const char* const kRpmStep = QT_TRANSLATE_NOOP("Planner", "Drehzahl Schritt");
inline const char* const kGearRatio = QT_TRANSLATE_NOOP("Planner", "Untersetzung");
inline const char* const kSlip = QT_TRANSLATE_NOOP("Planner", "Schlupf");
// Captions: the name with its unit and its Alt key, unique within each tab
// and the window's menu and tabs, in each language.
inline const char* const kPitchesCaption = QT_TRANSLATE_NOOP("Planner", "&Steigung (Zoll)");
inline const char* const kGearRatioCaption = QT_TRANSLATE_NOOP("Planner", "&Untersetzung");
inline const char* const kSlipCaption = QT_TRANSLATE_NOOP("Planner", "S&chlupf (%)");
// In the table tab the captions take S, U, C, V, B and R, none of which the menu or the tabs use.
// A new caption there needs a letter outside both sets.
inline const char* const kRpmFromCaption = QT_TRANSLATE_NOOP("Planner", "Drehzahl &von (U/min)");
inline const char* const kRpmToCaption = QT_TRANSLATE_NOOP("Planner", "Drehzahl &bis (U/min)");
inline const char* const kRpmStepCaption =
    QT_TRANSLATE_NOOP("Planner", "Drehzahl Sch&ritt (U/min)");
// Can share R with the step caption above because the two are on different tabs.
inline const char* const kEngineRpmCaption = QT_TRANSLATE_NOOP("Planner", "D&rehzahl (U/min)");
inline const char* const kSpeedCaption = QT_TRANSLATE_NOOP("Planner", "Gesch&windigkeit");
inline const char* const kBandFromCaption = QT_TRANSLATE_NOOP("Planner", "Schlupfband &von (%)");
inline const char* const kBandToCaption = QT_TRANSLATE_NOOP("Planner", "&bis (%)");
// Tooltips: the unit and the form of each field.
inline const char* const kPitchesHint =
    QT_TRANSLATE_NOOP("Planner", "Zoll, über 0: ein Wert, eine Liste %1 oder ein Bereich %2");
// For the solver, which works with one pitch; the hint above also offers lists and ranges.
inline const char* const kPitchHint = QT_TRANSLATE_NOOP("Planner", "Zoll, über 0");
inline const char* const kGearRatioHint =
    QT_TRANSLATE_NOOP("Planner", "Verhältnis, über 0: 2 steht für 2:1");
// Names two limits of different weight: a slip of 100 or more is refused with kBelowHundred, while
// one outside 0 to 60 is computed with the warning kSlipImplausible.
inline const char* const kSlipHint =
    QT_TRANSLATE_NOOP("Planner", "Prozent, unter 100; üblich sind 0 bis 60");
inline const char* const kRpmHint = QT_TRANSLATE_NOOP("Planner", "Umdrehungen je Minute, über 0");
// Names no unit because that depends on the box beside the field.
inline const char* const kSpeedHint = QT_TRANSLATE_NOOP("Planner", "In der gewählten Einheit");
inline const char* const kCupped = QT_TRANSLATE_NOOP("Planner", "Cup-Propeller");
inline const char* const kUnit = QT_TRANSLATE_NOOP("Planner", "Einheit");
// The one unit name that unitName takes from here.
inline const char* const kKnots = QT_TRANSLATE_NOOP("Planner", "Knoten");
inline const char* const kFromMotorList = QT_TRANSLATE_NOOP("Planner", "Aus Motorliste…");
// What a screen reader calls the line with the reason; the reason is the label's own text.
inline const char* const kHint = QT_TRANSLATE_NOOP("Planner", "Hinweis");
// Names the table for screen readers and also stands in for a field name when a problem belongs to
// the whole grid.
inline const char* const kSpeeds = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeiten");
inline const char* const kExportCsv = QT_TRANSLATE_NOOP("Planner", "CSV exportieren…");
// The box has no caption, so this is both its accessible name and its tooltip.
inline const char* const kCsvSeparator = QT_TRANSLATE_NOOP("Planner", "Trennzeichen der CSV-Datei");
inline const char* const kCsvSemicolon = QT_TRANSLATE_NOOP("Planner", "CSV mit Semikolon ;");
inline const char* const kCsvComma = QT_TRANSLATE_NOOP("Planner", "CSV mit Komma ,");
inline const char* const kPrint = QT_TRANSLATE_NOOP("Planner", "Drucken…");
inline const char* const kExportPdf = QT_TRANSLATE_NOOP("Planner", "PDF exportieren…");
inline const char* const kNoNumber = QT_TRANSLATE_NOOP("Planner", "%1: keine Zahl");
// The percent sign after 100 needs no escaping, since arg replaces only a percent sign followed by
// a number.
inline const char* const kBelowHundred =
    QT_TRANSLATE_NOOP("Planner", "%1: muss unter 100 % liegen");
inline const char* const kSlipImplausible =
    QT_TRANSLATE_NOOP("Planner", "%1: außerhalb von 0 bis 60 %, ungewöhnlich; trotzdem berechnet");
inline const char* const kOneValueOnly = QT_TRANSLATE_NOOP("Planner", "%1: hier gilt nur ein Wert");
// Takes the name, the number of cells asked for and the limit, in that order.
inline const char* const kTooManyCells = QT_TRANSLATE_NOOP("Planner", "%1: %2 Zellen, mehr als %3");
// Filled by TableTab::titleLine with unit, pitches, engine speeds, gear ratio, slip and cup. The
// lone percent sign after %5 is printed as it stands.
inline const char* const kTableTitle = QT_TRANSLATE_NOOP(
    "Planner", "Geschwindigkeit in %1 bei Steigung %2 Zoll, Drehzahl %3, Untersetzung %4, "
               "Schlupf %5 %, %6");
inline const char* const kWithCup = QT_TRANSLATE_NOOP("Planner", "mit Cup");
inline const char* const kNoCup = QT_TRANSLATE_NOOP("Planner", "ohne Cup");
// Heads the engine speed column in print, rows before columns; the doubled backslash is one
// character on paper.
inline const char* const kCorner = QT_TRANSLATE_NOOP("Planner", "U/min \\ Zoll");

inline const char* const kMotorList = QT_TRANSLATE_NOOP("Planner", "Motorliste");
// Same German word as kFindSources further down. With equal context and text the two share one
// translation, so they cannot differ in another language.
inline const char* const kSearch = QT_TRANSLATE_NOOP("Planner", "Suchen");
inline const char* const kMaker = QT_TRANSLATE_NOOP("Planner", "Hersteller");
inline const char* const kModel = QT_TRANSLATE_NOOP("Planner", "Modell");
inline const char* const kHp = QT_TRANSLATE_NOOP("Planner", "PS");
inline const char* const kYear = QT_TRANSLATE_NOOP("Planner", "Baujahr");

inline const char* const kBandFrom = QT_TRANSLATE_NOOP("Planner", "Schlupfband von");
inline const char* const kBandTo = QT_TRANSLATE_NOOP("Planner", "bis");
// Used with a header's number for its tooltip and accessible description: 21 gives "21 Zoll".
inline const char* const kInches = QT_TRANSLATE_NOOP("Planner", "%1 Zoll");
inline const char* const kRpmAxis = QT_TRANSLATE_NOOP("Planner", "Drehzahl (U/min)");
inline const char* const kSpeedAxis = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit (%1)");
inline const char* const kMeasured = QT_TRANSLATE_NOOP("Planner", "Messfahrten");
inline const char* const kSavePng = QT_TRANSLATE_NOOP("Planner", "Als PNG speichern…");
inline const char* const kChart = QT_TRANSLATE_NOOP("Planner", "Diagramm");
inline const char* const kLegend = QT_TRANSLATE_NOOP("Planner", "Legende");
// The first placeholder is the number of pitches drawn, the second the number there are.
inline const char* const kChartPitchesCut =
    QT_TRANSLATE_NOOP("Planner", "Das Diagramm zeichnet die ersten %1 von %2 Steigungen.");
// The numbering differs from kTableTitle: the pitch is %1 here and %2 there, so one argument list
// does not fit both.
inline const char* const kChartTitle =
    QT_TRANSLATE_NOOP("Planner", "Steigung %1 Zoll, Untersetzung %2, Schlupf %3 %, %4, in %5 – %6");
inline const char* const kHoverPoint = QT_TRANSLATE_NOOP("Planner", "%1 U/min: %2 %3");

// This and the next complete the plain names, for the two solver fields that the table tab does
// not have.
inline const char* const kEngineRpm = QT_TRANSLATE_NOOP("Planner", "Drehzahl");
inline const char* const kSpeed = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit");
// The marker gives the button Alt+B; SolveTab strips it for the accessible name.
inline const char* const kCompute = QT_TRANSLATE_NOOP("Planner", "&Berechnen");
inline const char* const kResult = QT_TRANSLATE_NOOP("Planner", "Ergebnis");
// Has no placeholder, because with none or several fields empty there is no single one to name.
inline const char* const kExactlyOneEmpty =
    QT_TRANSLATE_NOOP("Planner", "Genau ein Feld leer lassen: das gesuchte.");

// Shares its translation with kMeasured, which has the same German text; kRunsTab has its own
// because of the ampersand.
inline const char* const kRuns = QT_TRANSLATE_NOOP("Planner", "Messfahrten");
inline const char* const kGpsOut = QT_TRANSLATE_NOOP("Planner", "GPS hin");
inline const char* const kGpsBack = QT_TRANSLATE_NOOP("Planner", "GPS zurück");
inline const char* const kMean = QT_TRANSLATE_NOOP("Planner", "Mittel");
inline const char* const kSlipOut = QT_TRANSLATE_NOOP("Planner", "Schlupf hin");
inline const char* const kSlipBack = QT_TRANSLATE_NOOP("Planner", "Schlupf zurück");
inline const char* const kSlipMean = QT_TRANSLATE_NOOP("Planner", "Schlupf Mittel");
inline const char* const kAddRun = QT_TRANSLATE_NOOP("Planner", "Fahrt &hinzufügen");
inline const char* const kRemoveRun = QT_TRANSLATE_NOOP("Planner", "Fahrt &entfernen");
// Same text as kOpen, hence the same translation and the same Alt letter in each language.
inline const char* const kOpenRuns = QT_TRANSLATE_NOOP("Planner", "Ö&ffnen…");
inline const char* const kSaveRunsAs = QT_TRANSLATE_NOOP("Planner", "Speichern &unter…");
// Quotes the name of the solver's tab, so it has to follow if kSolveTab is renamed.
inline const char* const kRunsSetup =
    QT_TRANSLATE_NOOP("Planner", "Steigung %1 Zoll, Untersetzung %2, %3 (aus „Lösen“)");
// unitName writes its own "km/h" and does not use this one, so a change here leaves the unit boxes
// as they are.
inline const char* const kKmh = QT_TRANSLATE_NOOP("Planner", "km/h");
inline const char* const kPercent = QT_TRANSLATE_NOOP("Planner", "%");
inline const char* const kRunReason = QT_TRANSLATE_NOOP("Planner", "Fahrt %1: %2");
// The second placeholder takes a reason that starts in lower case, for example "Zeile 4: eine
// Fahrt hat zwei oder drei Felder".
inline const char* const kLineError = QT_TRANSLATE_NOOP("Planner", "Zeile %1: %2");
inline const char* const kCannotOpen =
    QT_TRANSLATE_NOOP("Planner", "Die Datei %1 lässt sich nicht öffnen");
inline const char* const kCannotCreate =
    QT_TRANSLATE_NOOP("Planner", "Die Datei %1 lässt sich nicht anlegen");
inline const char* const kNotPmdFile =
    QT_TRANSLATE_NOOP("Planner", "Die Datei %1 ist keine vollständige Propeller-Motor-Daten-Datei");
// Takes the file first and the cause second.
inline const char* const kCannotSave =
    QT_TRANSLATE_NOOP("Planner", "Die Datei %1 lässt sich nicht speichern: %2");
// Thrown by paintTable as UTF-8 when the painter cannot start on the device.
inline const char* const kCannotDraw =
    QT_TRANSLATE_NOOP("Planner", "Die Seite lässt sich nicht zeichnen");
inline const char* const kReplaceFile =
    QT_TRANSLATE_NOOP("Planner", "Die Datei „%1“ gibt es schon. Ersetzen?");

inline const char* const kSource = QT_TRANSLATE_NOOP("Planner", "Quelle");
inline const char* const kConnect = QT_TRANSLATE_NOOP("Planner", "Verbinden");
inline const char* const kDisconnect = QT_TRANSLATE_NOOP("Planner", "Trennen");
inline const char* const kGps = QT_TRANSLATE_NOOP("Planner", "GPS");
inline const char* const kTheory = QT_TRANSLATE_NOOP("Planner", "Theorie");
// Follows the engine speed in the row header's tooltip, as in "3000 U/min".
inline const char* const kRpmUnit = QT_TRANSLATE_NOOP("Planner", "U/min");
inline const char* const kStatus = QT_TRANSLATE_NOOP("Planner", "Status");
inline const char* const kLiveRuns = QT_TRANSLATE_NOOP("Planner", "Runs");
inline const char* const kFromUtc = QT_TRANSLATE_NOOP("Planner", "Von (UTC)");
inline const char* const kToUtc = QT_TRANSLATE_NOOP("Planner", "Bis (UTC)");
inline const char* const kGpsKmh = QT_TRANSLATE_NOOP("Planner", "GPS (km/h)");
inline const char* const kSlipPercent = QT_TRANSLATE_NOOP("Planner", "Schlupf (%)");
inline const char* const kTakeRuns = QT_TRANSLATE_NOOP("Planner", "Runs übernehmen");
inline const char* const kSaveSession = QT_TRANSLATE_NOOP("Planner", "Sitzung speichern…");
// Serves at two levels: a fault for a value that was typed, and a warning in the solver when the
// computed value itself is not above zero.
inline const char* const kAboveZero = QT_TRANSLATE_NOOP("Planner", "%1: muss über 0 liegen");
// The words in capitals are for the reader to replace, not for arg. A translation may change
// those, but the prefixes are typed as they stand.
inline const char* const kNoSource = QT_TRANSLATE_NOOP(
    "Planner", "Quelle: ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT oder file:PFAD angeben");
inline const char* const kFindSources = QT_TRANSLATE_NOOP("Planner", "Suchen");
inline const char* const kFoundSources = QT_TRANSLATE_NOOP("Planner", "Gefundene Quellen");
inline const char* const kSearching =
    QT_TRANSLATE_NOOP("Planner", "Suche Quellen im lokalen Netz …");
inline const char* const kNoneFound = QT_TRANSLATE_NOOP(
    "Planner", "Keine Quelle im lokalen Netz gefunden (Signal K, NMEA 0183 über TCP)");
inline const char* const kCannotFind =
    QT_TRANSLATE_NOOP("Planner", "Quellen lassen sich nicht suchen: %1");
// The third placeholder stands in parentheses; the short texts below it start without a sentence
// of their own so that they fit there.
inline const char* const kFound = QT_TRANSLATE_NOOP("Planner", "Gefunden: %1; gewählt: %2 (%3)");
inline const char* const kOnlyOneFound = QT_TRANSLATE_NOOP("Planner", "die einzige");
inline const char* const kSignalKFirst = QT_TRANSLATE_NOOP("Planner", "Signal K vor NMEA 0183");
inline const char* const kWssFirst = QT_TRANSLATE_NOOP("Planner", "wss vor ws");
inline const char* const kThisComputerFirst = QT_TRANSLATE_NOOP("Planner", "dieser Rechner zuerst");
inline const char* const kFirstByName = QT_TRANSLATE_NOOP("Planner", "nach Name");
inline const char* const kConnecting = QT_TRANSLATE_NOOP("Planner", "Verbinde mit %1 …");
inline const char* const kReading = QT_TRANSLATE_NOOP("Planner", "Aufzeichnung wird gelesen: %1");
inline const char* const kConnection = QT_TRANSLATE_NOOP("Planner", "Verbindung: %1");
inline const char* const kNote = QT_TRANSLATE_NOOP("Planner", "Hinweis: %1");
inline const char* const kUnreachable = QT_TRANSLATE_NOOP("Planner", "Nicht erreichbar: %1");
inline const char* const kRecordingEnded = QT_TRANSLATE_NOOP("Planner", "Ende der Aufzeichnung");
inline const char* const kDisconnected = QT_TRANSLATE_NOOP("Planner", "Getrennt");
inline const char* const kUpdateCounts = QT_TRANSLATE_NOOP("Planner", "Werte: %1, Runs: %2");
inline const char* const kDropped = QT_TRANSLATE_NOOP("Planner", "Verworfen: %1");
// A fragment for the place after a colon, as in "Quellen: keine"; a translation has to work in
// that position.
inline const char* const kNothing = QT_TRANSLATE_NOOP("Planner", "keine");
inline const char* const kRepeats =
    QT_TRANSLATE_NOOP("Planner", "Nach neuer Verbindung erneut gesendet, übergangen: %1");
inline const char* const kEngines = QT_TRANSLATE_NOOP("Planner", "Motoren: %1");
inline const char* const kSources = QT_TRANSLATE_NOOP("Planner", "Quellen: %1");
inline const char* const kSpeedSource = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit %1");
inline const char* const kRpmSource = QT_TRANSLATE_NOOP("Planner", "Drehzahl Motor %1 %2");
// Wraps a finished name, which keeps the remark in one entry for whatever it is put around.
inline const char* const kUsed = QT_TRANSLATE_NOOP("Planner", "%1 (genutzt)");
inline const char* const kLivePoints = QT_TRANSLATE_NOOP("Planner", "Live");

// The range reasons start in lower case because they follow a name and a colon: "Steigung: ein
// Bereich ist VON:BIS:SCHRITT".
inline const char* const kRangeNotThreeParts =
    QT_TRANSLATE_NOOP("Planner", "ein Bereich ist VON:BIS:SCHRITT");
inline const char* const kRangeNotNumbers =
    QT_TRANSLATE_NOOP("Planner", "VON, BIS und SCHRITT müssen Zahlen sein");
inline const char* const kStepNotAboveZero =
    QT_TRANSLATE_NOOP("Planner", "die Schrittweite muss über 0 liegen");
inline const char* const kFromAboveTo = QT_TRANSLATE_NOOP("Planner", "VON liegt über BIS");
// This and the next two are complete sentences with a full stop, fit to stand alone in a cell or a
// result line with no name before them.
inline const char* const kInvalidOperation =
    QT_TRANSLATE_NOOP("Planner", "Ungültige Gleitkommaoperation.");
inline const char* const kDivisionByZero =
    QT_TRANSLATE_NOOP("Planner", "Gleitkommadivision durch Null.");
inline const char* const kOverflow = QT_TRANSLATE_NOOP("Planner", "Gleitkommaüberlauf.");
// The quote and header reasons follow a position such as a line number, so they again start in
// lower case and have no full stop.
inline const char* const kUnclosedQuote =
    QT_TRANSLATE_NOOP("Planner", "ein Feld in Anführungszeichen ist nicht geschlossen");
inline const char* const kQuoteInField =
    QT_TRANSLATE_NOOP("Planner", "ein Anführungszeichen in einem Feld ohne Anführungszeichen");
inline const char* const kAfterClosingQuote =
    QT_TRANSLATE_NOOP("Planner", "ein Feld geht nach seinem schließenden Anführungszeichen weiter");
// The three names are the file's literal first line. They must stay the same in each translation,
// or the message would ask for a line that does not fit.
inline const char* const kNoHeader =
    QT_TRANSLATE_NOOP("Planner", "die erste Zeile muss rpm,gps_out,gps_back lauten");
// A run may thus have one field fewer than the header has names.
inline const char* const kFieldCount =
    QT_TRANSLATE_NOOP("Planner", "eine Fahrt hat zwei oder drei Felder");
// Quotes the offending text itself, where kNoNumber names the field that holds it.
inline const char* const kItemNoNumber = QT_TRANSLATE_NOOP("Planner", "„%1“ ist keine Zahl");
inline const char* const kUnknownFailure = QT_TRANSLATE_NOOP("Planner", "Unbekannter Fehler.");
// Pairs of description and pattern, separated by bars: the file type first, then all files. A
// translation may change the descriptions but has to keep the bars and the patterns.
inline const char* const kCsvFilter =
    QT_TRANSLATE_NOOP("Planner", "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*");
inline const char* const kPdfFilter =
    QT_TRANSLATE_NOOP("Planner", "PDF-Dateien (*.pdf)|*.pdf|Alle Dateien|*.*");
inline const char* const kPngFilter =
    QT_TRANSLATE_NOOP("Planner", "PNG-Bilder (*.png)|*.png|Alle Dateien|*.*");
} // namespace t

} // namespace velkaro::planner
