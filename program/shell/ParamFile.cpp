/*
 * Turns the production-system part of the core data into the text lines of a parameter file and
 * back, and runs the dialogs around that. Parser and line writer walk the fields in the same fixed
 * order, so a field added, dropped or moved in one must change in the other too. Loading parses
 * into a separate record and copies it to the shared core data only when the whole text was good.
 * Opening and reading call each other: a failed read leads to the file dialog, and a file chosen
 * there is read in turn. Saving first asks about names that would change, then writes, and sets
 * the caption only after success.
 */
#include "ParamFile.h"

#include "FreeFormatReader.h"
#include "LangTexts.h"
#include "NumberText.h"
#include "TextFile.h"
#include "UiServices.h"

#include <QDir>

#include <utility>

namespace tavir {
namespace {

// The trait pairs above the diagonal, in the order both correlation lines use. Reordering them
// would assign the numbers of existing files to other pairs.
const int kPairs[6][2] = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// A text the reader would cut at a comma or strip of a leading blank or quote.
bool needsQuotes(const QString& s)
{
    // An empty text needs no quotes. A quote matters only in first place: Angus "red" stays bare,
    // while Angus, "red" is quoted for its comma.
    return s.contains(u',') || s.startsWith(u'"') || s.startsWith(u' ') || s.startsWith(u'\t');
}

// A text item as the reader takes it back: quoted where needed. A quote inside a quoted text
// cannot be read back, so it becomes '.
QString textItem(QString s)
{
    if (!needsQuotes(s)) return s;
    // Inner quotes go before the outer pair is added, or the outer pair would be replaced as well:
    // Angus, "red" becomes "Angus, 'red'".
    s.replace(u'"', u'\'');
    return u'"' + s + u'"';
}

// A name as the saved file gives it back: Windows-1252 has no code for some characters ('?'
// instead), and a quoted name keeps no double quote inside (' instead).
QString savedName(const QString& name)
{
    // The outer quotes are left out of the result because it is compared with the name in memory,
    // which has none either.
    QString s = decodeWindows1252(encodeWindows1252(name));
    if (needsQuotes(s)) s.replace(u'"', u'\'');
    return s;
}

// A field as the file format names it: "SystemName", "PhenSD(1)", "TraitNames(1, 0)".
QString fieldName(const char* name, int i = 0, int j = -1)
{
    // Index 0 in i means a field without indices, whereas 0 in j is a real index; only a negative
    // j means there is no second one.
    if (i == 0) return QLatin1String(name);
    return j < 0 ? QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i)
                 : QStringLiteral("%1(%2, %3)").arg(QLatin1String(name)).arg(i).arg(j);
}

// The texts of the production system that the parameter file keeps.
QStringList namesOf(const CoreData& d)
{
    // This order only decides how the question before a save lists the names; it is not the order
    // of the file.
    QStringList names{d.SystemName};
    for (int t = 1; t <= 4; ++t) names << d.TraitNames[t][1] << d.TraitNames[t][0] << d.TraitUnits[t];
    for (int b = 1; b <= 4; ++b) names << d.BreedNames[b];
    return names;
}

} // namespace

std::optional<CoreData> parseParamText(const QString& content, ParamReadError& error)
{
    FreeFormatReader r(content);
    CoreData d;
    // Once this is false the helpers below do nothing more, so the reader stays at the first
    // failure and its line and problem still describe it at the end.
    bool ok = true;
    QString field;   // the field the reader failed on
    auto failed = [&](QString name) {
        ok = false;
        field = std::move(name);
    };
    auto text = [&](QString& s, const char* name, int i = 0, int j = -1) {
        if (ok && !r.readText(s)) failed(fieldName(name, i, j));
    };
    // A line the reader passes over, named by what it holds.
    auto skip = [&](const char* what) {
        if (ok && !r.skipText()) failed(QString::fromLatin1(what));
    };
    auto number = [&](float& f, const char* name, int i, int j = -1) {
        if (ok && !r.readNumber(f)) failed(fieldName(name, i, j));
    };
    auto real = [&](double& f, const char* name, int i) {
        if (ok && !r.readNumber(f)) failed(fieldName(name, i));
    };

    text(d.SystemName, "SystemName");
    // For each trait the text at index 1 is stored ahead of the one at index 0, in two separate
    // runs of four lines.
    for (int t = 1; t <= 4; ++t) text(d.TraitNames[t][1], "TraitNames", t, 1);
    for (int t = 1; t <= 4; ++t) text(d.TraitNames[t][0], "TraitNames", t, 0);
    for (int b = 1; b <= 4; ++b) text(d.BreedNames[b], "BreedNames", b);
    for (int t = 1; t <= 4; ++t) text(d.TraitUnits[t], "TraitUnits", t);
    skip("the empty line 18");
    for (int b = 1; b <= 4; ++b) {
        // One row per breed: four direct means, then four maternal deviations. The arrays are
        // indexed by trait first, so the breed is the second index.
        for (int t = 1; t <= 4; ++t) number(d.DirectMeans[t][b], "DirectMeans", t, b);
        for (int t = 1; t <= 4; ++t) number(d.MaternalDeviations[t][b], "MaternalDeviations", t, b);
    }
    skip("the empty line 23");
    // The expected wording is used only in the error message; it is not passed to the reader, so a
    // label with other words is not refused here.
    skip("the label \"Standard Deviations\"");
    for (int t = 1; t <= 4; ++t) number(d.PhenSD[t], "PhenSD", t);
    skip("the label \"Heritabilities\"");
    for (int t = 1; t <= 4; ++t) number(d.Heritabilities[t], "Heritabilities", t);
    skip("the label \"Economic weights\"");
    // The two sets of weights are doubles in the core data and are read as such; the other numbers
    // are floats.
    for (int t = 1; t <= 4; ++t) real(d.EconWeights[t], "EconWeights", t);
    skip("the label \"Selection Index weights\"");
    for (int t = 1; t <= 4; ++t) real(d.IndexWeights[t], "IndexWeights", t);
    skip("the empty line 32");
    // All six phenotypic values come before the first genetic one, and only the elements above the
    // diagonal are filled here.
    for (const auto& p : kPairs) number(d.PhenCorr[p[0]][p[1]], "PhenCorr", p[0], p[1]);
    for (const auto& p : kPairs) number(d.GenCorr[p[0]][p[1]], "GenCorr", p[0], p[1]);
    skip("the empty line 35");
    for (int t = 1; t <= 4; ++t) {
        number(d.HeterosisDirect[t], "HeterosisDirect", t);
        number(d.HeterosisMaternal[t], "HeterosisMaternal", t);
    }
    skip("the empty line 40");
    // The index 0 makes an error name the plain field, such as "PopBreedingMales", without
    // brackets.
    number(d.PopBreedingMales, "PopBreedingMales", 0);
    number(d.PopBreedingFemales, "PopBreedingFemales", 0);
    number(d.PopWeaningRate, "PopWeaningRate", 0);
    number(d.PopMaleFirstDrop, "PopMaleFirstDrop", 0);
    number(d.PopMaleLastDrop, "PopMaleLastDrop", 0);
    number(d.PopFemaleFirstDrop, "PopFemaleFirstDrop", 0);
    number(d.PopFemaleLastDrop, "PopFemaleLastDrop", 0);
    number(d.PopMaleSurvival, "PopMaleSurvival", 0);
    number(d.PopFemaleSurvival, "PopFemaleSurvival", 0);
    if (!ok) {
        error.line = r.line();
        error.problem = field + QStringLiteral(": ") + r.problem();
        return std::nullopt;
    }
    // Must follow the reading of both correlation lines, since it works from the pairs stored
    // there.
    d.symmetriseCorrelations();
    d.resetChosenLists();
    return d;
}

QStringList paramFileLines(const CoreData& d)
{
    QStringList lines;
    lines << textItem(d.SystemName);
    for (int t = 1; t <= 4; ++t) lines << textItem(d.TraitNames[t][1]);
    for (int t = 1; t <= 4; ++t) lines << textItem(d.TraitNames[t][0]);
    for (int b = 1; b <= 4; ++b) lines << textItem(d.BreedNames[b]);
    for (int t = 1; t <= 4; ++t) lines << textItem(d.TraitUnits[t]);
    lines << QString();
    for (int b = 1; b <= 4; ++b) {
        PrintLine l;
        for (int t = 1; t <= 4; ++t) l.zoned(printNumber(d.DirectMeans[t][b]));
        for (int t = 1; t <= 4; ++t) l.zoned(printNumber(d.MaternalDeviations[t][b]));
        l.nextZone();
        lines << l.text();
    }
    lines << QString();
    // Takes float and double tables alike; the caller gives the digits that suit the type, 7 for
    // float and 15 for double.
    auto zoned4 = [](auto values, int digits) {
        PrintLine l;
        for (int t = 1; t <= 4; ++t) l.zoned(printNumber(values[t], digits));
        return l.text();
    };
    lines << QStringLiteral("Standard Deviations") << zoned4(d.PhenSD, 7);
    lines << QStringLiteral("Heritabilities") << zoned4(d.Heritabilities, 7);
    lines << QStringLiteral("Economic weights") << zoned4(d.EconWeights, 15);
    lines << QStringLiteral("Selection Index weights") << zoned4(d.IndexWeights, 15);
    lines << QString();
    // The six numbers are joined with nothing added between them, so the gap the reader needs has
    // to come from the text of printNumber itself.
    QString pc, gc;
    for (const auto& p : kPairs) {
        pc += printNumber(d.PhenCorr[p[0]][p[1]]);
        gc += printNumber(d.GenCorr[p[0]][p[1]]);
    }
    lines << pc << gc << QString();
    for (int t = 1; t <= 4; ++t) {
        PrintLine l;
        l.zoned(printNumber(d.HeterosisDirect[t])).zoned(printNumber(d.HeterosisMaternal[t]));
        lines << l.text();
    }
    lines << QString();
    // Three, four and two values on the last three lines, in the order of the parser's nine final
    // reads.
    PrintLine a, b, c;
    a.zoned(printNumber(d.PopBreedingMales)).zoned(printNumber(d.PopBreedingFemales)).zoned(printNumber(d.PopWeaningRate));
    b.zoned(printNumber(d.PopMaleFirstDrop)).zoned(printNumber(d.PopMaleLastDrop))
        .zoned(printNumber(d.PopFemaleFirstDrop)).zoned(printNumber(d.PopFemaleLastDrop));
    c.zoned(printNumber(d.PopMaleSurvival)).zoned(printNumber(d.PopFemaleSurvival));
    lines << a.text() << b.text() << c.text();
    return lines;
}

// Both references are kept, so the services and the core data must outlive this object.
ParamFiles::ParamFiles(UiServices& ui, CoreData& data) : m_ui(ui), m_data(data) {}

// False tells that this file failed, even if the user then picks another one that loads.
bool ParamFiles::ReadParamFile()
{
    // A copy, because ParamFileName is overwritten on failure while the message still has to name
    // the file that failed.
    const QString path = m_data.ParamFileName;
    QString content, reason;
    ParamReadError err;
    std::optional<CoreData> read;
    if (readTextFile(path, TextFileKind::ParameterFile, content, &reason)) {
        read = parseParamText(content, err);
        if (!read) reason = QStringLiteral("line %1: %2").arg(err.line).arg(err.problem);
    }
    if (read) {
        m_data.assignProductionSystem(*read);
        m_data.resetChosenLists();
        if (setMainCaption)
            setMainCaption(LT("MV029_0026") + m_data.ParamFileName + QStringLiteral("  [ ") + m_data.SystemName + QStringLiteral(" ]"));
        return true;
    }
    // Nothing of the damaged file reaches the core data.
    m_data.ParamFileName = LT("MV029_0027");
    if (setMainCaption) setMainCaption(LT("MV029_0028") + m_data.ParamFileName);
    m_ui.inform(LT("MV029_0029") + u'\r' + LT("MV029_0030") + QStringLiteral("\r\r") + LT("MV029_0031")
                + QStringLiteral("\r\r") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    // Comes after the message and may lead back into this method; the chain ends with a file that
    // reads well or a cancelled dialog.
    OpenParamFile();
    return false;
}

// False means either that the user declined the changed names or that the write failed; only the
// second shows a warning. The core data is not altered, so changed names differ only in the file.
bool ParamFiles::writeTo(const QString& path)
{
    // A name the file cannot keep as it stands is saved changed: the user sees which names
    // change, and how, and may go back to edit them.
    QStringList changed;
    for (const QString& name : namesOf(m_data))
        if (const QString saved = savedName(name); saved != name) changed << QStringLiteral("%1  ->  %2").arg(name, saved);
    if (!changed.isEmpty()
        && !m_ui.askOkCancel(QStringLiteral("These names cannot be kept as they are in the parameter file: a "
                                            "character it has no code for becomes \"?\", and a double quote "
                                            "inside a name that must be quoted (one with a comma, or starting "
                                            "with a blank or a quote) becomes an apostrophe. They will be saved "
                                            "as shown:\r\r%1\r\rSave anyway?")
                                 .arg(changed.join(u'\r')))) {
        return false;
    }
    QString reason;
    if (!writeTextLines(path, paramFileLines(m_data), &reason)) {
        // The text table has no key for a failed write; "could not be read" would mislead.
        m_ui.warn(QStringLiteral("The parameter file could not be written.\r%1\r\r%2\r\r"
                                 "A file already there is unchanged.")
                      .arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    return true;
}

bool ParamFiles::WriteParamFile()
{
    // The caption is left alone unless the file was written.
    if (!writeTo(m_data.ParamFileName)) return false;
    if (setMainCaption)
        setMainCaption(LT("MV029_0032") + m_data.ParamFileName + QStringLiteral("  [ ") + m_data.SystemName + QStringLiteral(" ]"));
    return true;
}

void ParamFiles::OpenParamFile()
{
    FileDialogRequest req{m_data.StartDir, QString(), LT("MV029_0023"), LT("MV029_0024"), LT("MV029_0025")};
    const QString chosen = m_ui.openFileName(req);
    // Cancelling leaves ParamFileName as it is, which after a failed read is the replacement text
    // set there.
    if (chosen.isEmpty()) return;
    m_data.ParamFileName = chosen;
    // The result is not needed: the listing is refreshed after a failed read as well.
    ReadParamFile();
    if (listCoreData) listCoreData();
}

void ParamFiles::SaveParamFileAs()
{
    FileDialogRequest req{m_data.StartDir, QString(), LT("MV013_0017"), LT("MV013_0018"), LT("MV013_0019")};
    const QString chosen = m_ui.saveFileName(req);
    if (chosen.isEmpty()) return;
    // The save dialog has asked before replacing a file that is there; the file read at every
    // start is asked about once more, there or not.
    if (chosen.toLower().endsWith(QLatin1String("default.tvr"))
        && !m_ui.askOkCancel(LT("MV013_0020") + u'\r' + LT("MV013_0021"), LT("MV013_0022"), MsgIcon::Warning)) {
        return;
    }
    // WriteParamFile takes its target from ParamFileName, so the new name must be set first and
    // put back if the user declines or the write fails.
    const QString previous = m_data.ParamFileName;
    m_data.ParamFileName = chosen;
    if (!WriteParamFile()) m_data.ParamFileName = previous;
}

} // namespace tavir
