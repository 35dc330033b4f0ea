// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <utility>
#include <vector>

// The window's few settings in one small INI file, the format QSettings
// writes ("[markup]", then "unicodeEscapes=true"), so that files kept by
// earlier versions still read. The file is read and written only as a regular
// file (directly or through a symbolic link to one) of at most kMaxSize
// bytes: anything else there (a device node, a FIFO, a directory, a huge
// file) is neither opened for reading, which could block or read without
// end, nor replaced, which could destroy it. Such a file reads as no
// settings, and writing to it fails with a reason. Lines the program does not
// know are kept as they are.
class TSettingsFile {
public:
    static constexpr qint64 kMaxSize = 64 * 1024;

    // Reads the file at path now, if it can be read.
    explicit TSettingsFile(QString path);

    // $XDG_CONFIG_HOME/create-table/create-table.conf, ~/.config without it.
    static QString DefaultPath();
    const QString &Path() const { return m_path; }

    // key is "group/name"; a value the file does not hold, or holds as
    // neither true nor false, gives def.
    bool Value(const QString &key, bool def) const;
    // Sets the value and writes the whole file at once (a new file beside it,
    // renamed over it). False when it could not be written: Error() says why.
    bool SetValue(const QString &key, bool value);
    const QString &Error() const { return m_error; }

private:
    struct Line {
        QString group; // the [group] the line is in
        QString key; // empty for a line kept as it is
        QString text;
    };
    void parse(const QString &text);
    QString format() const;
    // Whether path may be written, and the error when not.
    bool writable();

    QString m_path;
    std::vector<Line> m_lines;
    QString m_error;
};
