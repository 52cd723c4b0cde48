/*
 * Builds the fixed sample messages and sets up a demo station that holds one of each kind.
 * sampleMessage joins a text from one of the builders, or a short one of its own, with the
 * addresses and title of its kind. The builders take no input, so a kind gives the same text at
 * each call. createDemoStation checks the folder, writes its settings and then sends the samples
 * in the order of sampleKinds, stopping at the first step that fails.
 */
#include "samples.h"

#include "station/settings.h"
#include "station/stationfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace tablino {

namespace {

// A line with each text starting at its column (counted from 1), spaces between.
QString columns(std::initializer_list<std::pair<int, const char*>> texts) {
    // The texts must come in rising column order. leftJustified pads up to the character before
    // the column but never cuts, so a text that overruns the next column pushes it to the right.
    // For {1, "I"}, {5, "  7"}, {17, "10"} the line is padded to 4 characters, grows to 7, is
    // padded to 16, and "10" starts at column 17.
    QString line;
    for (const auto& [column, text] : texts) {
        line = line.leftJustified(column - 1, QLatin1Char(' '));
        line += QString::fromUtf8(text);
    }
    return line;
}

QString procivText() {
    // One line per entry of the MODULO MESSAGGIO form, in form order.
    struct FormEntry {
        // Never reaches the message: it only tells the reader of the table which entry the text
        // belongs to.
        const char* field;
        const char* text;
    };
    constexpr FormEntry entries[] = {
        {"Emergenza", "Esondazione torrente Cherasca"},
        {"N° di identificazione", "AL-2024/117"},
        {"PA", ""},
        {"P", "X"},
        {"U", ""},
        {"O", ""},
        {"CT", "X"},
        {"CTM", ""},
        {"RM", ""},
        {"Località", "Nizza Monferrato (AT)"},
        {"Ordinario", ""},
        {"Urgente", "X"},
        {"Non classificato", "X"},
        {"Riservato", ""},
        {"Segreto", ""},
        {"Data", "12/05/2024"},
        {"Ora", "14.30"},
        {"Ora di trasmissione", "14.45"},
        {"DA", "C.O.M. Nizza Monferrato"},
        {"A", "Prefettura di Asti - Sala operativa"},
        {"PERCO", "Sala Operativa Regionale"},
        {"PROTOCOLLO", "117/PC/24"},
        {"TESTO 1", "Alle ore 14.10 il torrente Cherasca ha superato il livello di guardia"},
        {"TESTO 2", "presso il ponte di via Mario Tacca. Evacuate per precauzione"},
        {"TESTO 3", "12 famiglie di regione Bricco; 38 persone ospitate nella palestra"},
        {"TESTO 4", "comunale. Strada provinciale 40 chiusa tra km 3 e km 5."},
        {"TESTO 5", "Operano sul posto 2 squadre di volontari e i Vigili del Fuoco."},
        {"TESTO 6", "Si richiedono 200 sacchi di sabbia e una motopompa da 1000 l/min."},
        {"TESTO 7", "Prossimo aggiornamento alle ore 16.00 o prima se necessario."},
        {"TESTO 8", "Referente: geom. Carlo Bianchi, tel. 0141 000000."},
        {"TESTO 9", "Città servita dal ponte radio R5, frequenza di lavoro 145.650 MHz."},
        {"Firmato", "Il Sindaco"},
        {"Visto", "Il responsabile C.O.M."},
        {"Ricezione MHz", "145.650"},
        {"Ricezione Operatore", "IW1QXY"},
        {"NOTE", "Confermare la ricezione"},
    };
    QStringList text;
    for (const FormEntry& entry : entries)
        text.append(QString::fromUtf8(entry.text));
    return text.join(QLatin1Char('\n'));
}

QString rallyText() {
    // Columns as the timekeepers lay them out: F/I/T rows with hours, minutes, seconds, fraction, notes.
    QStringList text{
        QStringLiteral("RALLY DELLE COLLINE - CRONOMETRAGGIO"),
        columns({{1, "Foglio N°"}, {48, "03"}}),
        QString(),
        columns({{1, "Crono stop PS N°"}, {48, "07"}}),
        QString(),
        columns({{1, "Data:"}, {9, "12/05/2024"}}),
        columns({{5, "N°"}, {17, "hh"}, {24, "mm"}, {31, "ss"}, {38, "1/"}, {43, "note"}}),
        QString(),
    };
    // f and t hold four figures and a note, i only hours, minutes and a note, so the arrival row
    // leaves columns 31 and 38 blank. The race numbers are padded to three characters to align on
    // the right in columns 5 to 7. The times agree with each other: car 7 starts at 10 31 05 and
    // takes 00 02 47, which gives the arrival at 10 33. Keep that when changing a row.
    struct Car {
        const char* race;
        const char* f[5];
        const char* i[3];
        const char* t[5];
        const char* fNote2;
        const char* iNote2;
    };
    // clang-format off
    const Car cars[] = {
        {"  7", {"10", "31", "05", "4", "partenza"}, {"10", "33", "arrivo"}, {"00", "02", "47", "6", "tempo PS"}, "regolare", ""},
        {" 12", {"10", "32", "05", "0", "partenza"}, {"10", "35", "arrivo"}, {"00", "02", "58", "1", "tempo PS"}, "", "foratura"},
        {"105", {"10", "33", "05", "2", "partenza"}, {"10", "36", "arrivo"}, {"00", "03", "09", "9", "tempo PS"}, "", ""},
    };
    // clang-format on
    for (const Car& car : cars) {
        text
            << QStringLiteral("----")
            << columns(
                   {{1, "F"}, {17, car.f[0]}, {24, car.f[1]}, {31, car.f[2]}, {38, car.f[3]}, {43, car.f[4]}})
            << columns({{1, "F"}, {43, car.fNote2}})
            << columns({{1, "I"}, {5, car.race}, {17, car.i[0]}, {24, car.i[1]}, {43, car.i[2]}})
            << columns({{1, "I"}, {43, car.iNote2}})
            << columns({{1, "T"},
                        {17, car.t[0]},
                        {24, car.t[1]},
                        {31, car.t[2]},
                        {38, car.t[3]},
                        {43, car.t[4]}});
    }
    // A separator opens each car's block, so one more is needed to close the last.
    text << QStringLiteral("----") << QString() << QString() << columns({{5, "LEF"}});
    return text.join(QLatin1Char('\n'));
}

QString plainText() {
    // The one sample whose text holds tab characters; the rally sheet reaches its columns with
    // spaces.
    return QStringLiteral("Buongiorno a tutti,\n"
                          "domenica 19 maggio esercitazione provinciale di protezione civile.\n"
                          "Ritrovo:\tore 8.00\tsede ARI di Asti\n"
                          "Frequenze:\t145.650 MHz (simplex)\t430.100 MHz (ponte)\n"
                          "\n"
                          "Portare radio portatili, batterie cariche e il modulo messaggio.\n"
                          "73 de IW1QXY");
}

} // namespace

OutgoingMessage sampleMessage(SampleKind kind) {
    switch (kind) {
    case SampleKind::Prociv:
        // The values follow the order of the fields in OutgoingMessage: number, destination,
        // route, sender, title, text. Four of them are neighbouring strings, so two swapped by
        // mistake would still compile.
        return {0,
                QStringLiteral("PROCIV"),
                QStringLiteral("IR1UAW"),
                QStringLiteral("IW1QXY"),
                QStringLiteral("Esondazione Cherasca - situazione ore 14.30"),
                procivText()};
    case SampleKind::Rally:
        return {0,
                QStringLiteral("RALLY"),
                QStringLiteral("IR1UAW"),
                QStringLiteral("IZ1RTC"),
                QStringLiteral("PS 7 stop - foglio 3"),
                rallyText()};
    case SampleKind::Plain:
        return {0,
                QStringLiteral("ALL"),
                QStringLiteral("ITA"),
                QStringLiteral("IW1QXY"),
                QStringLiteral("Esercitazione provinciale del 19 maggio"),
                plainText()};
    // Leaves the switch for the return at the end, so that the function returns a message on every
    // path. There is no default label, which lets the compiler warn about a kind added without a
    // case.
    case SampleKind::OwnStation:
        break;
    }
    // Sent by the demo station itself: its tablino.ini keeps the default callsign.
    return {0,
            QStringLiteral("ALL"),
            QStringLiteral("ITA"),
            defaultSettings(Edition::Main).callsign,
            QStringLiteral("Prova dalla stazione"),
            QStringLiteral("Messaggio di prova della stazione.\n73")};
}

Status createDemoStation(const QString& stationFolder) {
    // Comes before anything is written, so a refused folder stays untouched. It looks for the
    // message directory and not for the folder: an existing folder without one is accepted.
    if (QFileInfo::exists(stationFilePath(stationFolder, directoryPath)))
        return Failure{
            QStringLiteral("La cartella %1 contiene già una directory dei messaggi").arg(stationFolder)};
    QStringList settings = defaultLines(Edition::Main);
    // Index 1 is the second line of the file. The other lines keep their defaults, among them the
    // callsign that the OwnStation sample gives as its sender.
    settings[1] = QStringLiteral("ALL");
    // mkpath also creates the parent folders, and succeeds when the folder is already there.
    if (!QDir().mkpath(stationFolder))
        return Failure{QStringLiteral("Non si può creare la cartella %1").arg(stationFolder)};
    if (const Status written = writeSettings(stationFolder, settings); !written)
        return written;
    // A failure ends the loop and is handed to the caller; the messages sent before it stay in the
    // folder.
    for (const SampleKind kind : sampleKinds) {
        if (const Result<qint32> sent = sendMessage(stationFolder, sampleMessage(kind)); !sent)
            return sent.failure();
    }
    return success();
}

} // namespace tablino
