#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A folder tree for one case. Entries: "a/b.png" a file holding its own
// name, "a/b.md=text" a file holding the text, "a/b/" a folder,
// "link>target" a symbolic link (target relative to the tree unless
// absolute).
class FileTree
{
public:
    explicit FileTree(const QStringList &entries)
    {
        for (const QString &entry : entries) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            const qsizetype arrow = entry.indexOf(QLatin1Char('>'));
            if (equals >= 0) {
                write(entry.left(equals), entry.mid(equals + 1).toUtf8());
            } else if (arrow >= 0) {
                const QString target = entry.mid(arrow + 1);
                make(entry.left(arrow), [&](const QString &at) {
                    return QFile::link(target.startsWith(QLatin1Char('/')) ? target : path(target), at);
                });
            } else if (entry.endsWith(QLatin1Char('/'))) {
                make(entry, [](const QString &at) { return QDir().mkpath(at); });
            } else {
                write(entry, entry.toUtf8());
            }
        }
    }

    // Creates or replaces a file of the tree, with any missing folders.
    void write(const QString &relative, const QByteArray &bytes)
    {
        make(relative, [&](const QString &at) {
            QFile file(at);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        });
    }

    ~FileTree()
    {
        for (const QString &locked : std::as_const(m_locked))
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // What a folder of the tree holds, hidden files included.
    QStringList contents(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // Makes a file unreadable or a folder read-only. False when that has no
    // effect, as for root.
    bool lock(const QString &relative)
    {
        const QFileInfo info(path(relative));
        m_locked.append(info.filePath());
        if (info.isDir()) {
            QFile::setPermissions(info.filePath(), QFile::ReadOwner | QFile::ExeOwner);
            return !QFileInfo(info.filePath()).isWritable();
        }
        QFile::setPermissions(info.filePath(), {});
        return !QFileInfo(info.filePath()).isReadable();
    }

private:
    template<typename Make>
    void make(const QString &relative, Make made)
    {
        const QString at = path(relative);
        QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
        QVERIFY2(made(at), qPrintable(relative));
    }

    QTemporaryDir m_dir;
    QStringList m_locked;
};
