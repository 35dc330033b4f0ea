// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return qt_error_string(error);
}

// The file's text, or an empty one when it is not a regular file of a
// bounded size. Opened without blocking (a FIFO put in its place would wait
// for a writer) and checked again once open, as the name may have changed
// meanwhile.
QString readRegularFile(const QString &path)
{
    // The name is checked before opening, so a device or FIFO found here is never opened. stat
    // follows links, so a link to a regular file is accepted.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > TSettingsFile::kMaxSize)
        return {};
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && opened.st_size <= TSettingsFile::kMaxSize) {
        // One byte more than the limit, so that filling the buffer shows the file has outgrown
        // kMaxSize since fstat. Without it, a cut-off file would look like a whole one.
        bytes.resize(TSettingsFile::kMaxSize + 1);
        qsizetype at = 0;
        for (;;) {
            const ssize_t n = read(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
            if (at == bytes.size())
                break;
        }
        bytes.resize(at > TSettingsFile::kMaxSize ? 0 : at); // grew while read: not taken
    }
    close(fd);
    return QString::fromUtf8(bytes);
}

} // namespace

// A file that is missing or refused reads as empty text, which leaves m_lines empty, and Value()
// then answers with the caller's default.
TSettingsFile::TSettingsFile(QString path)
    : m_path(std::move(path))
{
    parse(readRegularFile(m_path));
}

QString TSettingsFile::DefaultPath()
{
    // The generic location has no application name in it, so the path is the same before and after
    // setApplicationName.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/create-table/create-table.conf");
}

// Keeps every line as written, comments and blanks included, so that format() can give them back
// when one value changes. Text ending in a newline splits into one extra empty piece, which is
// dropped because format() ends each line itself.
void TSettingsFile::parse(const QString &text)
{
    QString group;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (i + 1 == lines.size() && line.isEmpty())
            break; // the end of the last line
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
            group = t.mid(1, t.size() - 2);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const bool entry = !t.startsWith(QLatin1Char('[')) && !t.startsWith(QLatin1Char(';'))
            && !t.startsWith(QLatin1Char('#')) && eq > 0;
        // A header belongs to the group it opens, as group is set before this. Lines that are no
        // entry get an empty key but still mark how far their group reaches.
        m_lines.push_back({ group, entry ? line.left(eq).trimmed() : QString(), line });
    }
}

// The last slash parts group from name: "a/b/c" is c in [a/b], and "c" alone is looked up in
// [General]. The first matching line decides, and text other than exactly true or false gives def.
bool TSettingsFile::Value(const QString &key, bool def) const
{
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = key.mid(slash + 1);
    for (const Line &l : m_lines) {
        if (l.group != group || l.key != name)
            continue;
        const QString v = l.text.mid(l.text.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (v == QLatin1String("true"))
            return true;
        if (v == QLatin1String("false"))
            return false;
        return def;
    }
    return def;
}

QString TSettingsFile::format() const
{
    QString out;
    for (const Line &l : m_lines)
        out += l.text + QLatin1Char('\n');
    return out;
}

// Changes the lines in memory first, then writes the whole file. On failure m_error says why, and
// the new value still holds for Value() and goes out with the next successful write.
bool TSettingsFile::SetValue(const QString &key, bool value)
{
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = key.mid(slash + 1);
    const QString text = name + QLatin1Char('=') + QLatin1String(value ? "true" : "false");
    auto same = [&](const Line &l) { return l.group == group && l.key == name; };
    auto it = std::find_if(m_lines.begin(), m_lines.end(), same);
    if (it != m_lines.end()) {
        // The first match is the line Value() reads, so a later duplicate can stay as it is.
        it->text = text;
    } else {
        // After the group's last line, or a new group at the end.
        auto last = m_lines.end();
        for (auto i = m_lines.begin(); i != m_lines.end(); ++i)
            if (i->group == group)
                last = i + 1;
        // last is also end() when the group's own last line closes the file, so only a search for
        // the group tells whether it needs a header.
        if (last == m_lines.end()
            && std::none_of(
                m_lines.begin(), m_lines.end(), [&](const Line &l) { return l.group == group; })) {
            if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
                m_lines.push_back({ m_lines.back().group, {}, QString() });
            m_lines.push_back({ group, {}, QLatin1Char('[') + group + QLatin1Char(']') });
            // push_back may have invalidated the iterator.
            last = m_lines.end();
        }
        m_lines.insert(last, { group, name, text });
    }

    if (!writable())
        return false;
    QSaveFile file(m_path);
    const QByteArray bytes = format().toUtf8();
    // QSaveFile writes to a temporary file and replaces the old one in commit(), so a short or
    // failed write leaves the previous settings intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_error.clear();
    return true;
}

bool TSettingsFile::writable()
{
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st;
    // lstat sees a link itself, so a dangling one is not mistaken for a new file.
    if (lstat(name.constData(), &st) != 0) {
        // Kept at once, since later calls may overwrite errno.
        const int error = errno;
        if (error != ENOENT) {
            m_error = QStringLiteral("%1: %2").arg(m_path, systemError(error));
            return false;
        }
        // A new file, in a folder that may have to be made.
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder)) {
            m_error = QStringLiteral("%1: the folder %2 cannot be made").arg(m_path, folder);
            return false;
        }
        return true;
    }
    // Through a link only to a regular file, which the new file then replaces
    // (QSaveFile writes the link's target).
    if (S_ISLNK(st.st_mode) && stat(name.constData(), &st) != 0) {
        m_error = QStringLiteral("%1: a link to %2, which does not exist")
                      .arg(m_path, QFileInfo(m_path).symLinkTarget());
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        m_error = QStringLiteral("%1: not a regular file").arg(m_path);
        return false;
    }
    // Such a file was read as empty, so writing now would replace its content with only the values
    // set here.
    if (st.st_size > kMaxSize) {
        m_error = QStringLiteral("%1: %2 bytes, larger than a settings file may be (%3)")
                      .arg(m_path)
                      .arg(st.st_size)
                      .arg(kMaxSize);
        return false;
    }
    return true;
}
