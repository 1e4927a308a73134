// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// The planner's own texts in German, marked for lupdate; text() gives them
// in the language of the loaded translation (English under an English
// locale). The numbers' texts come from the core and are not translated.
namespace velkaro::planner {

inline QString text(const char* german) {
    return QCoreApplication::translate("Planner", german);
}

// A label's text without its mnemonic marker, as AT-SPI names the control.
inline QString withoutMnemonic(QString label) {
    return label.remove(QLatin1Char('&'));
}

namespace t {
inline const char* const kTitle = QT_TRANSLATE_NOOP("Planner", "Velkaro Planer");
inline const char* const kFile = QT_TRANSLATE_NOOP("Planner", "&Datei");
inline const char* const kOpen = QT_TRANSLATE_NOOP("Planner", "Ö&ffnen…");
inline const char* const kQuit = QT_TRANSLATE_NOOP("Planner", "&Beenden");
inline const char* const kTableTab = QT_TRANSLATE_NOOP("Planner", "&Tabelle");
inline const char* const kChartTab = QT_TRANSLATE_NOOP("Planner", "&Diagramm");
inline const char* const kSolveTab = QT_TRANSLATE_NOOP("Planner", "&Lösen");
inline const char* const kRunsTab = QT_TRANSLATE_NOOP("Planner", "&Messfahrten");
inline const char* const kLiveTab = QT_TRANSLATE_NOOP("Planner", "L&ive");

inline const char* const kPitches = QT_TRANSLATE_NOOP("Planner", "Steigung");
inline const char* const kRpmFrom = QT_TRANSLATE_NOOP("Planner", "Drehzahl von");
inline const char* const kRpmTo = QT_TRANSLATE_NOOP("Planner", "Drehzahl bis");
inline const char* const kRpmStep = QT_TRANSLATE_NOOP("Planner", "Drehzahl Schritt");
inline const char* const kGearRatio = QT_TRANSLATE_NOOP("Planner", "Untersetzung");
inline const char* const kSlip = QT_TRANSLATE_NOOP("Planner", "Schlupf");
inline const char* const kCupped = QT_TRANSLATE_NOOP("Planner", "Cup-Propeller");
inline const char* const kUnit = QT_TRANSLATE_NOOP("Planner", "Einheit");
inline const char* const kKnots = QT_TRANSLATE_NOOP("Planner", "Knoten");
inline const char* const kFromMotorList = QT_TRANSLATE_NOOP("Planner", "Aus Motorliste…");
inline const char* const kHint = QT_TRANSLATE_NOOP("Planner", "Hinweis");
inline const char* const kSpeeds = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeiten");
inline const char* const kExportCsv = QT_TRANSLATE_NOOP("Planner", "CSV exportieren…");
inline const char* const kPrint = QT_TRANSLATE_NOOP("Planner", "Drucken…");
inline const char* const kExportPdf = QT_TRANSLATE_NOOP("Planner", "PDF exportieren…");
inline const char* const kNoNumber = QT_TRANSLATE_NOOP("Planner", "%1: keine Zahl");
inline const char* const kOneValueOnly = QT_TRANSLATE_NOOP("Planner", "%1: hier gilt nur ein Wert");
inline const char* const kTooManyCells = QT_TRANSLATE_NOOP("Planner", "%1: %2 Zellen, mehr als %3");
inline const char* const kTableTitle = QT_TRANSLATE_NOOP(
    "Planner", "Geschwindigkeit in %1 bei Steigung %2 Zoll, Drehzahl %3, Untersetzung %4, "
               "Schlupf %5 %, %6");
inline const char* const kWithCup = QT_TRANSLATE_NOOP("Planner", "mit Cup");
inline const char* const kNoCup = QT_TRANSLATE_NOOP("Planner", "ohne Cup");
inline const char* const kCorner = QT_TRANSLATE_NOOP("Planner", "U/min \\ Zoll");

inline const char* const kMotorList = QT_TRANSLATE_NOOP("Planner", "Motorliste");
inline const char* const kSearch = QT_TRANSLATE_NOOP("Planner", "Suchen");
inline const char* const kMaker = QT_TRANSLATE_NOOP("Planner", "Hersteller");
inline const char* const kModel = QT_TRANSLATE_NOOP("Planner", "Modell");
inline const char* const kHp = QT_TRANSLATE_NOOP("Planner", "PS");
inline const char* const kYear = QT_TRANSLATE_NOOP("Planner", "Baujahr");

inline const char* const kBandFrom = QT_TRANSLATE_NOOP("Planner", "Schlupfband von");
inline const char* const kBandTo = QT_TRANSLATE_NOOP("Planner", "bis");
inline const char* const kInches = QT_TRANSLATE_NOOP("Planner", "%1 Zoll");
inline const char* const kRpmAxis = QT_TRANSLATE_NOOP("Planner", "Drehzahl (U/min)");
inline const char* const kSpeedAxis = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit (%1)");
inline const char* const kMeasured = QT_TRANSLATE_NOOP("Planner", "Messfahrten");
inline const char* const kSavePng = QT_TRANSLATE_NOOP("Planner", "Als PNG speichern…");
inline const char* const kChart = QT_TRANSLATE_NOOP("Planner", "Diagramm");
inline const char* const kHoverPoint = QT_TRANSLATE_NOOP("Planner", "%1 U/min: %2 %3");

inline const char* const kEngineRpm = QT_TRANSLATE_NOOP("Planner", "Drehzahl");
inline const char* const kSpeed = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit");
inline const char* const kCompute = QT_TRANSLATE_NOOP("Planner", "&Berechnen");
inline const char* const kResult = QT_TRANSLATE_NOOP("Planner", "Ergebnis");
inline const char* const kExactlyOneEmpty =
    QT_TRANSLATE_NOOP("Planner", "Genau ein Feld leer lassen: das gesuchte.");

inline const char* const kRuns = QT_TRANSLATE_NOOP("Planner", "Messfahrten");
inline const char* const kGpsOut = QT_TRANSLATE_NOOP("Planner", "GPS hin");
inline const char* const kGpsBack = QT_TRANSLATE_NOOP("Planner", "GPS zurück");
inline const char* const kMean = QT_TRANSLATE_NOOP("Planner", "Mittel");
inline const char* const kSlipOut = QT_TRANSLATE_NOOP("Planner", "Schlupf hin");
inline const char* const kSlipBack = QT_TRANSLATE_NOOP("Planner", "Schlupf zurück");
inline const char* const kSlipMean = QT_TRANSLATE_NOOP("Planner", "Schlupf Mittel");
inline const char* const kAddRun = QT_TRANSLATE_NOOP("Planner", "Fahrt &hinzufügen");
inline const char* const kRemoveRun = QT_TRANSLATE_NOOP("Planner", "Fahrt &entfernen");
inline const char* const kOpenRuns = QT_TRANSLATE_NOOP("Planner", "Ö&ffnen…");
inline const char* const kSaveRunsAs = QT_TRANSLATE_NOOP("Planner", "Speichern &unter…");
inline const char* const kRunsSetup =
    QT_TRANSLATE_NOOP("Planner", "Steigung %1 Zoll, Untersetzung %2, %3 (aus „Lösen“)");
inline const char* const kLineError = QT_TRANSLATE_NOOP("Planner", "Zeile %1: %2");
inline const char* const kCannotOpen = QT_TRANSLATE_NOOP("Planner", "Cannot open file %1");
inline const char* const kCannotCreate = QT_TRANSLATE_NOOP("Planner", "Cannot create file %1");

inline const char* const kSource = QT_TRANSLATE_NOOP("Planner", "Quelle");
inline const char* const kConnect = QT_TRANSLATE_NOOP("Planner", "Verbinden");
inline const char* const kDisconnect = QT_TRANSLATE_NOOP("Planner", "Trennen");
inline const char* const kGps = QT_TRANSLATE_NOOP("Planner", "GPS");
inline const char* const kTheory = QT_TRANSLATE_NOOP("Planner", "Theorie");
inline const char* const kRpmUnit = QT_TRANSLATE_NOOP("Planner", "U/min");
inline const char* const kStatus = QT_TRANSLATE_NOOP("Planner", "Status");
inline const char* const kLiveRuns = QT_TRANSLATE_NOOP("Planner", "Runs");
inline const char* const kFromUtc = QT_TRANSLATE_NOOP("Planner", "Von (UTC)");
inline const char* const kToUtc = QT_TRANSLATE_NOOP("Planner", "Bis (UTC)");
inline const char* const kGpsKmh = QT_TRANSLATE_NOOP("Planner", "GPS (km/h)");
inline const char* const kSlipPercent = QT_TRANSLATE_NOOP("Planner", "Schlupf (%)");
inline const char* const kTakeRuns = QT_TRANSLATE_NOOP("Planner", "Runs übernehmen");
inline const char* const kSaveSession = QT_TRANSLATE_NOOP("Planner", "Sitzung speichern…");
inline const char* const kAboveZero = QT_TRANSLATE_NOOP("Planner", "%1: muss über 0 liegen");
inline const char* const kNoSource = QT_TRANSLATE_NOOP(
    "Planner", "Quelle: ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT oder file:PFAD angeben");
inline const char* const kConnecting = QT_TRANSLATE_NOOP("Planner", "Verbinde mit %1 …");
inline const char* const kReading = QT_TRANSLATE_NOOP("Planner", "Aufzeichnung wird gelesen: %1");
inline const char* const kConnection = QT_TRANSLATE_NOOP("Planner", "Verbindung: %1");
inline const char* const kUnreachable = QT_TRANSLATE_NOOP("Planner", "Nicht erreichbar: %1");
inline const char* const kRecordingEnded = QT_TRANSLATE_NOOP("Planner", "Ende der Aufzeichnung");
inline const char* const kDisconnected = QT_TRANSLATE_NOOP("Planner", "Getrennt");
inline const char* const kUpdateCounts = QT_TRANSLATE_NOOP("Planner", "Werte: %1, Runs: %2");
inline const char* const kDropped = QT_TRANSLATE_NOOP("Planner", "Verworfen: %1");
inline const char* const kNothing = QT_TRANSLATE_NOOP("Planner", "keine");
inline const char* const kRepeats =
    QT_TRANSLATE_NOOP("Planner", "Nach neuer Verbindung erneut gesendet, übergangen: %1");
inline const char* const kEngines = QT_TRANSLATE_NOOP("Planner", "Motoren: %1");
inline const char* const kSources = QT_TRANSLATE_NOOP("Planner", "Quellen: %1");
inline const char* const kSpeedSource = QT_TRANSLATE_NOOP("Planner", "Geschwindigkeit %1");
inline const char* const kRpmSource = QT_TRANSLATE_NOOP("Planner", "Drehzahl Motor %1 %2");
inline const char* const kUsed = QT_TRANSLATE_NOOP("Planner", "%1 (genutzt)");
inline const char* const kLivePoints = QT_TRANSLATE_NOOP("Planner", "Live");

inline const char* const kCsvFilter =
    QT_TRANSLATE_NOOP("Planner", "CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*");
inline const char* const kPdfFilter =
    QT_TRANSLATE_NOOP("Planner", "PDF-Dateien (*.pdf)|*.pdf|Alle Dateien|*.*");
inline const char* const kPngFilter =
    QT_TRANSLATE_NOOP("Planner", "PNG-Bilder (*.png)|*.png|Alle Dateien|*.*");
} // namespace t

} // namespace velkaro::planner
