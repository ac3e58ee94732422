#include "core/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qb {

namespace {

// A string value of a desktop entry (the desktop entry format's string type): a backslash
// and the control characters that would end or bend the line are escaped, and so are blanks at
// either end, which readers trim.
QString StringValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u' ' && (i == 0 || i == value.size() - 1))
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec value, always quoted: inside the double quotes '"', '`', '$' and '\'
// are escaped with a backslash, and a literal '%' is written "%%" (a field code otherwise). The
// Exec value as a whole is a string value and is escaped once more (StringValue).
QString ExecArgument(const QString& arg)
{
    QString quoted;
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// The Exec value that starts `program`. Common readers look for the program file before they
// turn "%%" back into "%", so a program whose path holds a "%" is started by the shell, which
// gets the path as an argument.
QString ExecLine(const QString& program)
{
    if (!program.contains(u'%'))
        return ExecArgument(program);
    return QStringLiteral("/bin/sh -c ") + ExecArgument(QStringLiteral("exec \"$0\"")) + u' '
        + ExecArgument(program);
}

} // namespace

QString AutostartFile(const QString& bareName)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/") + bareName + QStringLiteral(".desktop");
}

QString AutostartEntry(const QString& exeFile)
{
    const QFileInfo exe(exeFile);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillbar\n"
                          "Comment=Quick-start toolbar\n")
        + QStringLiteral("Exec=") + StringValue(ExecLine(exe.absoluteFilePath())) + u'\n'
        + QStringLiteral("Path=") + StringValue(exe.absolutePath()) + u'\n'
        + QStringLiteral("Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n");
}

bool CopyLinkToAutostart(bool toggle, bool on, const QString& exeFile, const QString& bareName)
{
    const QString file = AutostartFile(bareName);
    if (!toggle)
        return QFileInfo::exists(file);
    if (on) {
        QFile::remove(file);
        return QFileInfo::exists(file);
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(AutostartEntry(exeFile).toUtf8());
    return out.commit();
}

} // namespace qb
