/*
 * Builds a throwaway certificate authority and a server certificate signed by it, for TLS tests.
 * make runs openssl three times in a temporary folder that lives as long as the object: first a
 * self-signed authority, then a server key with a signing request, then that request signed by the
 * authority. The getters read the resulting PEM files back from the same folder. Before make has
 * succeeded they get empty bytes, and so null certificates and keys.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

// A certificate authority made for one test run with the openssl program,
// and a certificate it signed for 127.0.0.1 and localhost. Nothing on the
// machine trusts it unless told to.
class TestAuthority
{
public:
    // False (with the reason in QTest's log) when openssl failed.
    bool make()
    {
        // Each step makes a fresh P-256 elliptic-curve key, and -nodes leaves it unencrypted so it
        // loads without a passphrase.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // The third step reads this extensions file, so it must exist first; a client matches its
        // subject names against the host it connects to.
        write("server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                            "extendedKeyUsage=serverAuth\n");
        // The && chain stops at the first failing step, so the authority only signs once its own
        // files and the request exist.
        return run(QStringList{"req", "-x509"} + ec
                   + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                 "/CN=Quillmere Test Authority", "-addext",
                                 "basicConstraints=critical,CA:TRUE", "-addext",
                                 "keyUsage=critical,keyCertSign,cRLSign"})
            && run(QStringList{"req"} + ec
                   + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"})
            && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                    "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
    }

    QSslCertificate authority() const { return QSslCertificate(read("ca.pem")); }
    QSslCertificate serverCertificate() const { return QSslCertificate(read("server.pem")); }
    // QSslKey must be told the algorithm, and Ec matches the keys made above.
    QSslKey serverKey() const { return QSslKey(read("server.key"), QSsl::Ec); }

private:
    bool run(const QStringList &arguments)
    {
        QProcess openssl;
        // The working directory is the temporary folder, so openssl's relative file names land
        // there.
        openssl.setWorkingDirectory(m_dir.path());
        // Merging the channels puts openssl's error text into the warning below.
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        if (openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0)
            return true;
        qWarning().noquote() << "openssl" << arguments.join(u' ') << "failed:" << openssl.readAll();
        return false;
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QByteArray read(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};
