<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>Planner</name>
    <message>
        <source>Velkaro Planer</source>
        <translation>Velkaro Planner</translation>
    </message>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Ö&amp;ffnen…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Tabelle</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>Dia&amp;gramm</source>
        <translation>&amp;Chart</translation>
    </message>
    <message>
        <source>&amp;Lösen</source>
        <translation>&amp;Solve</translation>
    </message>
    <message>
        <source>&amp;Messfahrten</source>
        <translation>&amp;Measured runs</translation>
    </message>
    <message>
        <source>Steigung</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>Drehzahl von</source>
        <translation>Engine speed from</translation>
    </message>
    <message>
        <source>Drehzahl bis</source>
        <translation>Engine speed to</translation>
    </message>
    <message>
        <source>Drehzahl Schritt</source>
        <translation>Engine speed step</translation>
    </message>
    <message>
        <source>Untersetzung</source>
        <translation>Gear ratio</translation>
    </message>
    <message>
        <source>Schlupf</source>
        <translation>Slip</translation>
    </message>
    <message>
        <source>Cup-Propeller</source>
        <translation>Cupped propeller</translation>
    </message>
    <message>
        <source>Einheit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Knoten</source>
        <translation>knots</translation>
    </message>
    <message>
        <source>Aus Motorliste…</source>
        <translation>From motor list…</translation>
    </message>
    <message>
        <source>%1: %2 Zellen, mehr als %3</source>
        <translation>%1: %2 cells, more than %3</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Geschwindigkeiten</source>
        <translation>Speeds</translation>
    </message>
    <message>
        <source>CSV exportieren…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Trennzeichen der CSV-Datei</source>
        <translation>Separator of the CSV file</translation>
    </message>
    <message>
        <source>CSV mit Semikolon ;</source>
        <translation>CSV with semicolon ;</translation>
    </message>
    <message>
        <source>CSV mit Komma ,</source>
        <translation>CSV with comma ,</translation>
    </message>
    <message>
        <source>Drucken…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>PDF exportieren…</source>
        <translation>Export PDF…</translation>
    </message>
    <message>
        <source>%1: keine Zahl</source>
        <translation>%1: not a number</translation>
    </message>
    <message>
        <source>%1: hier gilt nur ein Wert</source>
        <translation>%1: one value only</translation>
    </message>
    <message>
        <source>Geschwindigkeit in %1 bei Steigung %2 Zoll, Drehzahl %3, Untersetzung %4, Schlupf %5 %, %6</source>
        <translation>Speed in %1 at pitch %2 in, engine speed %3, gear ratio %4, slip %5 %, %6</translation>
    </message>
    <message>
        <source>mit Cup</source>
        <translation>with cup</translation>
    </message>
    <message>
        <source>ohne Cup</source>
        <translation>no cup</translation>
    </message>
    <message>
        <source>U/min \ Zoll</source>
        <translation>rpm \ in</translation>
    </message>
    <message>
        <source>Motorliste</source>
        <translation>Motor list</translation>
    </message>
    <message>
        <source>Suchen</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Hersteller</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>Modell</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>PS</source>
        <translation>hp</translation>
    </message>
    <message>
        <source>Baujahr</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Schlupfband von</source>
        <translation>Slip band from</translation>
    </message>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>%1 Zoll</source>
        <translation>%1 in</translation>
    </message>
    <message>
        <source>Drehzahl (U/min)</source>
        <translation>Engine speed (rpm)</translation>
    </message>
    <message>
        <source>Geschwindigkeit (%1)</source>
        <translation>Speed (%1)</translation>
    </message>
    <message>
        <source>Messfahrten</source>
        <translation>Measured runs</translation>
    </message>
    <message>
        <source>Als PNG speichern…</source>
        <translation>Save as PNG…</translation>
    </message>
    <message>
        <source>Diagramm</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>%1 U/min: %2 %3</source>
        <translation>%1 rpm: %2 %3</translation>
    </message>
    <message>
        <source>Drehzahl</source>
        <translation>Engine speed</translation>
    </message>
    <message>
        <source>Geschwindigkeit</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>&amp;Berechnen</source>
        <translation>C&amp;ompute</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Genau ein Feld leer lassen: das gesuchte.</source>
        <translation>Leave exactly one field empty: the one to find.</translation>
    </message>
    <message>
        <source>GPS hin</source>
        <translation>GPS out</translation>
    </message>
    <message>
        <source>GPS zurück</source>
        <translation>GPS back</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Schlupf hin</source>
        <translation>Slip out</translation>
    </message>
    <message>
        <source>Schlupf zurück</source>
        <translation>Slip back</translation>
    </message>
    <message>
        <source>Schlupf Mittel</source>
        <translation>Slip of mean</translation>
    </message>
    <message>
        <source>Fahrt &amp;hinzufügen</source>
        <translation>&amp;Add run</translation>
    </message>
    <message>
        <source>Fahrt &amp;entfernen</source>
        <translation>&amp;Remove run</translation>
    </message>
    <message>
        <source>Speichern &amp;unter…</source>
        <translation>Sa&amp;ve as…</translation>
    </message>
    <message>
        <source>Steigung %1 Zoll, Untersetzung %2, %3 (aus „Lösen“)</source>
        <translation>Pitch %1 in, gear ratio %2, %3 (from “Solve”)</translation>
    </message>
    <message>
        <source>Zeile %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>Die Datei %1 lässt sich nicht öffnen</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>Die Datei %1 lässt sich nicht anlegen</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>Die Datei %1 ist keine vollständige Propeller-Motor-Daten-Datei</source>
        <translation>File %1 is no complete prop-motor data file</translation>
    </message>
    <message>
        <source>Die Datei %1 lässt sich nicht speichern: %2</source>
        <translation>Cannot save file %1: %2</translation>
    </message>
    <message>
        <source>%1: muss unter 100 % liegen</source>
        <translation>%1: must be below 100 %</translation>
    </message>
    <message>
        <source>%1: außerhalb von 0 bis 60 %, ungewöhnlich; trotzdem berechnet</source>
        <translation>%1: outside 0 to 60 %, unusual; computed all the same</translation>
    </message>
    <message>
        <source>Fahrt %1: %2</source>
        <translation>Run %1: %2</translation>
    </message>
    <message>
        <source>Die Seite lässt sich nicht zeichnen</source>
        <translation>The page cannot be drawn</translation>
    </message>
    <message>
        <source>Die Datei „%1“ gibt es schon. Ersetzen?</source>
        <translation>The file “%1” already exists. Replace it?</translation>
    </message>
    <message>
        <source>CSV-Dateien (*.csv)|*.csv|Alle Dateien|*.*</source>
        <translation>CSV files (*.csv)|*.csv|All files|*.*</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)|*.pdf|Alle Dateien|*.*</source>
        <translation>PDF files (*.pdf)|*.pdf|All files|*.*</translation>
    </message>
    <message>
        <source>PNG-Bilder (*.png)|*.png|Alle Dateien|*.*</source>
        <translation>PNG pictures (*.png)|*.png|All files|*.*</translation>
    </message>
    <message>
        <source>L&amp;ive</source>
        <translation>L&amp;ive</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Suchen</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Gefundene Quellen</source>
        <translation>Sources found</translation>
    </message>
    <message>
        <source>Suche Quellen im lokalen Netz …</source>
        <translation>Looking for sources on the local network …</translation>
    </message>
    <message>
        <source>Keine Quelle im lokalen Netz gefunden (Signal K, NMEA 0183 über TCP)</source>
        <translation>No source found on the local network (Signal K, NMEA 0183 over TCP)</translation>
    </message>
    <message>
        <source>Quellen lassen sich nicht suchen: %1</source>
        <translation>Cannot look for sources: %1</translation>
    </message>
    <message>
        <source>Gefunden: %1; gewählt: %2 (%3)</source>
        <translation>Found: %1; chosen: %2 (%3)</translation>
    </message>
    <message>
        <source>die einzige</source>
        <translation>the only one</translation>
    </message>
    <message>
        <source>Signal K vor NMEA 0183</source>
        <translation>Signal K before NMEA 0183</translation>
    </message>
    <message>
        <source>wss vor ws</source>
        <translation>wss before ws</translation>
    </message>
    <message>
        <source>dieser Rechner zuerst</source>
        <translation>this computer first</translation>
    </message>
    <message>
        <source>nach Name</source>
        <translation>first by name</translation>
    </message>
    <message>
        <source>Verbinden</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Trennen</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Theorie</source>
        <translation>Theory</translation>
    </message>
    <message>
        <source>U/min</source>
        <translation>rpm</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Von (UTC)</source>
        <translation>From (UTC)</translation>
    </message>
    <message>
        <source>Bis (UTC)</source>
        <translation>To (UTC)</translation>
    </message>
    <message>
        <source>GPS (km/h)</source>
        <translation>GPS (km/h)</translation>
    </message>
    <message>
        <source>Schlupf (%)</source>
        <translation>Slip (%)</translation>
    </message>
    <message>
        <source>Runs übernehmen</source>
        <translation>Take runs over</translation>
    </message>
    <message>
        <source>Sitzung speichern…</source>
        <translation>Save session…</translation>
    </message>
    <message>
        <source>%1: muss über 0 liegen</source>
        <translation>%1: must be above 0</translation>
    </message>
    <message>
        <source>Quelle: ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT oder file:PFAD angeben</source>
        <translation>Source: give ws://HOST:PORT, tcp://HOST:PORT, udp://:PORT or file:PATH</translation>
    </message>
    <message>
        <source>Verbinde mit %1 …</source>
        <translation>Connecting to %1 …</translation>
    </message>
    <message>
        <source>Aufzeichnung wird gelesen: %1</source>
        <translation>Reading the recording: %1</translation>
    </message>
    <message>
        <source>Verbindung: %1</source>
        <translation>Connection: %1</translation>
    </message>
    <message>
        <source>Hinweis: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>Nicht erreichbar: %1</source>
        <translation>Cannot be reached: %1</translation>
    </message>
    <message>
        <source>Ende der Aufzeichnung</source>
        <translation>End of the recording</translation>
    </message>
    <message>
        <source>Getrennt</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Werte: %1, Runs: %2</source>
        <translation>Updates: %1, runs: %2</translation>
    </message>
    <message>
        <source>Verworfen: %1</source>
        <translation>Dropped: %1</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Nach neuer Verbindung erneut gesendet, übergangen: %1</source>
        <translation>Sent again after reconnecting, passed over: %1</translation>
    </message>
    <message>
        <source>Motoren: %1</source>
        <translation>Engines: %1</translation>
    </message>
    <message>
        <source>Quellen: %1</source>
        <translation>Sources: %1</translation>
    </message>
    <message>
        <source>Geschwindigkeit %1</source>
        <translation>speed %1</translation>
    </message>
    <message>
        <source>Drehzahl Motor %1 %2</source>
        <translation>rpm engine %1 %2</translation>
    </message>
    <message>
        <source>%1 (genutzt)</source>
        <translation>%1 (used)</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>&amp;Propeller wählen</source>
        <translation>C&amp;hoose propeller</translation>
    </message>
    <message>
        <source>Steigung (Zoll)</source>
        <translation>Pitch (in)</translation>
    </message>
    <message>
        <source>Drehzahl bei Vollgas (U/min)</source>
        <translation>Full-throttle engine speed (rpm)</translation>
    </message>
    <message>
        <source>GPS-Geschwindigkeit (km/h)</source>
        <translation>GPS speed (km/h)</translation>
    </message>
    <message>
        <source>Nenndrehzahl von (U/min)</source>
        <translation>Rated band from (rpm)</translation>
    </message>
    <message>
        <source>Nenndrehzahl bis (U/min)</source>
        <translation>Rated band to (rpm)</translation>
    </message>
    <message>
        <source>Aus Messfahrten</source>
        <translation>From measured runs</translation>
    </message>
    <message>
        <source>Aus Live (letzter Run)</source>
        <translation>From Live (last run)</translation>
    </message>
    <message>
        <source>Keine Messfahrt vorhanden</source>
        <translation>There is no measured run</translation>
    </message>
    <message>
        <source>Kein Run in „Live“</source>
        <translation>No run in “Live”</translation>
    </message>
    <message>
        <source>Die Messfahrt ergibt keine Geschwindigkeit</source>
        <translation>The measured run gives no speed</translation>
    </message>
    <message>
        <source>Gemessener Schlupf: %1 %</source>
        <translation>Measured slip: %1 %</translation>
    </message>
    <message>
        <source>Empfohlen: %1 Zoll</source>
        <translation>Recommended: %1 in</translation>
    </message>
    <message>
        <source>Keine Steigung bringt den Motor in die obere Hälfte seines Nenndrehzahlbands.</source>
        <translation>No pitch brings the engine into the upper half of its rated band.</translation>
    </message>
    <message>
        <source>Der Motor überdreht: Die gemessene Drehzahl liegt über dem Nenndrehzahlband. Eine größere Steigung senkt sie.</source>
        <translation>The engine over-revs: the measured speed is above its rated band. A larger pitch brings it down.</translation>
    </message>
    <message>
        <source>Der Motor ist überlastet: Die gemessene Drehzahl liegt unter dem Nenndrehzahlband, und das schadet ihm am meisten. Eine kleinere Steigung lässt ihn höher drehen.</source>
        <translation>The engine is lugging: the measured speed is below its rated band, which harms it most. A smaller pitch lets it rev higher.</translation>
    </message>
    <message>
        <source>Nenndrehzahl: „von“ muss über 0 und unter „bis“ liegen</source>
        <translation>Rated band: “from” must be above 0 and below “to”</translation>
    </message>
    <message>
        <source>U/min nach Verhältnis</source>
        <translation>rpm by pitch ratio</translation>
    </message>
    <message>
        <source>U/min nach Faustregel</source>
        <translation>rpm by rule of thumb</translation>
    </message>
    <message>
        <source>Im Band</source>
        <translation>In band</translation>
    </message>
    <message>
        <source>&amp;Steigung (Zoll)</source>
        <translation>&amp;Pitch (in)</translation>
    </message>
    <message>
        <source>&amp;Untersetzung</source>
        <translation>&amp;Gear ratio</translation>
    </message>
    <message>
        <source>S&amp;chlupf (%)</source>
        <translation>S&amp;lip (%)</translation>
    </message>
    <message>
        <source>Drehzahl &amp;von (U/min)</source>
        <translation>Engine speed f&amp;rom (rpm)</translation>
    </message>
    <message>
        <source>Drehzahl &amp;bis (U/min)</source>
        <translation>Engine speed t&amp;o (rpm)</translation>
    </message>
    <message>
        <source>Drehzahl Sch&amp;ritt (U/min)</source>
        <translation>Engine speed st&amp;ep (rpm)</translation>
    </message>
    <message>
        <source>D&amp;rehzahl (U/min)</source>
        <translation>Engine speed (&amp;rpm)</translation>
    </message>
    <message>
        <source>Gesch&amp;windigkeit</source>
        <translation>Spee&amp;d</translation>
    </message>
    <message>
        <source>Schlupfband &amp;von (%)</source>
        <translation>Slip band f&amp;rom (%)</translation>
    </message>
    <message>
        <source>&amp;bis (%)</source>
        <translation>t&amp;o (%)</translation>
    </message>
    <message>
        <source>Zoll, über 0: ein Wert, eine Liste %1 oder ein Bereich %2</source>
        <translation>Inches, above 0: one value, a list %1 or a range %2</translation>
    </message>
    <message>
        <source>Verhältnis, über 0: 2 steht für 2:1</source>
        <translation>Ratio, above 0: 2 stands for 2:1</translation>
    </message>
    <message>
        <source>Prozent, unter 100; üblich sind 0 bis 60</source>
        <translation>Percent, below 100; 0 to 60 is usual</translation>
    </message>
    <message>
        <source>Umdrehungen je Minute, über 0</source>
        <translation>Revolutions per minute, above 0</translation>
    </message>
    <message>
        <source>In der gewählten Einheit</source>
        <translation>In the chosen unit</translation>
    </message>
    <message>
        <source>Zoll, über 0</source>
        <translation>Inches, above 0</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Velkaro Planer – Hilfe</source>
        <translation>Velkaro Planner – Help</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Velkaro Planer&lt;/h2&gt;&lt;p&gt;&lt;b&gt;Tabelle&lt;/b&gt;: die Geschwindigkeit für jede Steigung (Zoll) und Drehzahl (U/min) bei einer Untersetzung und einem Schlupf (%). Steigungen als Liste (19;21;23) oder Bereich (17:25:2). Pfeiltasten bewegen sich in der Tabelle, Tab verlässt sie; Strg+C kopiert die gewählten Zellen mit allen Stellen.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Diagramm&lt;/b&gt;: eine Linie je Steigung; ein Schlupfband zeigt den Bereich zwischen zwei Schlupfwerten.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Lösen&lt;/b&gt;: genau ein Feld leer lassen, „Berechnen“ füllt es.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Messfahrten&lt;/b&gt;: Drehzahl und GPS-Geschwindigkeit hin und zurück (km/h); der Schlupf jeder Fahrt und des Mittels.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Live&lt;/b&gt;: Werte eines Bordnetzes oder einer Aufzeichnung.&lt;/p&gt;&lt;p&gt;Ein rot umrandetes Feld wird nicht verwendet: der Grund steht darunter und im Tooltip. Ein gestrichelt umrandetes Feld wird verwendet, sein Wert ist aber ungewöhnlich.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Velkaro Planner&lt;/h2&gt;&lt;p&gt;&lt;b&gt;Table&lt;/b&gt;: the speed for each pitch (inches) and engine speed (rpm) at one gear ratio and slip (%). Pitches as a list (19,21,23) or a range (17:25:2). The arrow keys move inside the table, Tab leaves it; Ctrl+C copies the chosen cells with all their digits.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Chart&lt;/b&gt;: one line per pitch; a slip band shows the area between two slips.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Solve&lt;/b&gt;: leave exactly one field empty, “Compute” fills it.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Measured runs&lt;/b&gt;: engine speed and GPS speed out and back (km/h); the slip of each run and of the mean.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Live&lt;/b&gt;: values from a boat network or a recording.&lt;/p&gt;&lt;p&gt;A field framed in red is not used: the reason stands below it and in its tooltip. A field with a dashed frame is used, but its value is unusual.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>ein Bereich ist VON:BIS:SCHRITT</source>
        <translation>a range is FROM:TO:STEP</translation>
    </message>
    <message>
        <source>VON, BIS und SCHRITT müssen Zahlen sein</source>
        <translation>FROM, TO and STEP must be numbers</translation>
    </message>
    <message>
        <source>die Schrittweite muss über 0 liegen</source>
        <translation>the step must be above zero</translation>
    </message>
    <message>
        <source>VON liegt über BIS</source>
        <translation>FROM is above TO</translation>
    </message>
    <message>
        <source>Ungültige Gleitkommaoperation.</source>
        <translation>Invalid floating point operation.</translation>
    </message>
    <message>
        <source>Gleitkommadivision durch Null.</source>
        <translation>Floating point division by zero.</translation>
    </message>
    <message>
        <source>Gleitkommaüberlauf.</source>
        <translation>Floating point overflow.</translation>
    </message>
    <message>
        <source>ein Feld in Anführungszeichen ist nicht geschlossen</source>
        <translation>a quoted field is not closed</translation>
    </message>
    <message>
        <source>ein Anführungszeichen in einem Feld ohne Anführungszeichen</source>
        <translation>a quote inside an unquoted field</translation>
    </message>
    <message>
        <source>ein Feld geht nach seinem schließenden Anführungszeichen weiter</source>
        <translation>a field goes on after its closing quote</translation>
    </message>
    <message>
        <source>die erste Zeile muss rpm,gps_out,gps_back lauten</source>
        <translation>the first line must be rpm,gps_out,gps_back</translation>
    </message>
    <message>
        <source>eine Fahrt hat zwei oder drei Felder</source>
        <translation>a run has two or three fields</translation>
    </message>
    <message>
        <source>„%1“ ist keine Zahl</source>
        <translation>'%1' is no number</translation>
    </message>
    <message>
        <source>Unbekannter Fehler.</source>
        <translation>Unknown failure.</translation>
    </message>
    <message>
        <source>Legende</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>Das Diagramm zeichnet die ersten %1 von %2 Steigungen.</source>
        <translation>The chart draws the first %1 of %2 pitches.</translation>
    </message>
    <message>
        <source>Steigung %1 Zoll, Untersetzung %2, Schlupf %3 %, %4, in %5 – %6</source>
        <translation>Pitch %1 in, gear ratio %2, slip %3 %, %4, in %5 – %6</translation>
    </message>
    <message>
        <source>&amp;Zurücksetzen</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Empfehlung</source>
        <translation>Recommendation</translation>
    </message>
    <message>
        <source>ja</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>nein</source>
        <translation>no</translation>
    </message>
    <message>
        <source>empfohlen</source>
        <translation>recommended</translation>
    </message>
    <message>
        <source>Steigungen</source>
        <translation>Pitches</translation>
    </message>
    <message>
        <source>Verhältnis: Drehzahl × Steigung jetzt / Steigung neu. Faustregel: etwa 250 U/min je Zoll mehr Steigung (mit Cup 200). Beide gelten für dasselbe Propellermodell mit demselben Durchmesser, bei Beladung und Trimm wie gemessen.</source>
        <translation>Pitch ratio: rpm × pitch now / new pitch. Rule of thumb: about 250 rpm per inch more pitch (200 with a cup). Both hold for the same propeller model and diameter, with the load and trim as measured.</translation>
    </message>
    <message>
        <source>Warnung</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
</context>
</TS>
