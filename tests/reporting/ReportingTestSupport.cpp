/*
 * Runs outside programs for the reporting tests and turns what they produce into Qt values.
 * runTool is the one place a process is started, waited for and judged. runPython, runScript,
 * convertWithOffice and renderPdfPage build on it, and officeReading chains a flat ODF conversion
 * with a Python script that reads it. Every soffice start shares the profile held by
 * officeProfile. Failures come back as empty results, with the reason in ToolRun::problem or the
 * optional problem pointer.
 */
#include "ReportingTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// 300 000 ms is five minutes, the limit for each single tool run.
constexpr int toolTimeoutMs = 300'000;

QString python()
{
    // Only /usr/bin is searched; failing that, the bare name is left to the process's PATH lookup.
    const QString system = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    return system.isEmpty() ? u"python3"_s : system;
}

// One LibreOffice profile for the test program: made on the first start (the slow one), and
// private, so that a desktop LibreOffice of the developer's is neither used nor disturbed.
const QTemporaryDir &officeProfile()
{
    // A function-local static: it is created on the first call, shared by every later soffice
    // start, and removed with its contents when the program exits.
    static const QTemporaryDir profile;
    return profile;
}

} // namespace

ToolRun runTool(const QString &program, const QStringList &arguments)
{
    ToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Kept apart so that stdout holds only the tool's output (JSON, for the scripts) and stderr
    // can go into the failure message.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted()) {
        run.problem = program + u" did not start"_s;
        return run;
    }
    // On timeout the process is killed and waited for again, so it is not left running when
    // QProcess goes out of scope.
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.problem = program + u" timed out"_s;
        return run;
    }
    // Read before the exit check, so convertWithOffice still has the output to report when soffice
    // fails.
    run.output = process.readAllStandardOutput();
    // A crash (CrashExit) or any non-zero exit code counts as failure.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.problem = program + u" failed: "_s + QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    run.ok = true;
    return run;
}

ToolRun runPython(const QString &script, const QStringList &arguments)
{
    // The script is looked up in the directory PACTORA_REPORTING_TEST_DIR names, and its path goes
    // before the script's own arguments.
    return runTool(python(), QStringList{QStringLiteral(PACTORA_REPORTING_TEST_DIR) + u'/' + script} + arguments);
}

QJsonObject runScript(const QString &script, const QStringList &arguments, QString *problem)
{
    const ToolRun run = runPython(script, arguments);
    if (!run.ok) {
        if (problem)
            *problem = run.problem;
        return {};
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(run.output, &error);
    // Valid JSON that is not an object also gives an empty object. problem is set only in that
    // case or on a failed run.
    if (problem && !json.isObject())
        *problem = u"not JSON: "_s + error.errorString();
    return json.object();
}

QJsonObject officeReading(const QString &docx, const QString &outputDirectory, QString *problem)
{
    const QStringList converted = convertWithOffice({docx}, u"fodt"_s, u"fodt"_s, outputDirectory, problem);
    // Exactly one flat ODF file is expected for the one input. Otherwise problem already holds
    // convertWithOffice's message, and the result is empty.
    return converted.size() == 1 ? runScript(u"fodt_annotations.py"_s, converted, problem) : QJsonObject();
}

QStringList convertWithOffice(const QStringList &files, const QString &filter, const QString &extension,
                              const QString &outputDirectory, QString *problem)
{
    // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile. All files go to a single
    // soffice start.
    QStringList arguments{u"-env:UserInstallation="_s + QUrl::fromLocalFile(officeProfile().path()).toString(),
                          u"--headless"_s,
                          u"--norestore"_s,
                          u"--convert-to"_s,
                          filter,
                          u"--outdir"_s,
                          outputDirectory};
    arguments += files;
    const ToolRun run = runTool(u"soffice"_s, arguments);
    QStringList converted;
    for (const QString &file : files) {
        const QString output = outputDirectory + u'/' + QFileInfo(file).completeBaseName() + u'.' + extension;
        // Success is judged by each expected file existing, not by soffice's exit status. For
        // example, "/x/reviewed.docx" with extension "fodt" must appear as
        // outputDirectory/reviewed.fodt. The first missing file empties the whole result.
        if (!QFileInfo::exists(output)) {
            if (problem)
                *problem =
                    u"LibreOffice did not convert "_s + file + u": "_s + run.problem + QString::fromUtf8(run.output);
            return {};
        }
        converted.append(output);
    }
    return converted;
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    // An unopenable file gives an empty string, the same as an empty file would.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // The path is returned whether or not opening and writing succeeded.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray makePng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage renderPdfPage(const QString &pdf, int page, int dpi, const QString &outputDirectory, QString *problem)
{
    const QString prefix = outputDirectory + u'/' + QFileInfo(pdf).completeBaseName() + u"-page"_s;
    const QString number = QString::number(page);
    // -f and -l both set to page render just that page. -singlefile drops pdftoppm's page-number
    // suffix, so the file is exactly prefix + ".png".
    const ToolRun run = runTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, QString::number(dpi), u"-f"_s, number, u"-l"_s,
                                                number, u"-singlefile"_s, pdf, prefix});
    if (!run.ok) {
        if (problem)
            *problem = run.problem;
        return {};
    }
    // A missing or unreadable PNG gives a null QImage.
    return QImage(prefix + u".png"_s);
}

int pixelsNear(const QImage &image, const QColor &colour, int tolerance)
{
    // Converted first so that each scan line can be read as QRgb values, whatever the input
    // format.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Inclusive per-channel test: with colour (255, 0, 0) and tolerance 40, (215, 40, 0)
            // counts and (214, 0, 0) does not.
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
                std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
                std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}
