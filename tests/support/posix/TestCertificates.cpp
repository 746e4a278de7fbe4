/*
 * Makes the test certificates once per process, with the openssl tool in a temporary tree. They
 * are an authority, two server certificates it signs and one self-signed certificate, all with
 * P-256 keys and valid for two days. The PEM text and keys are read into memory before the tree
 * goes. trustTestAuthority adds the authority to Qt's default SSL configuration.
 */
#include "support/posix/TestCertificates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "support/TempTree.h"

namespace kestrune::test {

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a failed openssl step shows up as empty PEM
    // data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void openssl(const QString& folder, const QStringList& arguments) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral("openssl"), arguments);
    // It waits up to a minute; a run that times out or exits non-zero fails the test with
    // openssl's error output, but the later steps still run.
    const bool ended = tool.waitForFinished(60000);
    EXPECT_TRUE(ended && tool.exitCode() == 0) << "openssl " << arguments.join(' ').toStdString()
                                               << ": " << tool.readAllStandardError().toStdString();
}

// A P-256 key (quick to make) and a certificate for `name`, signed by the
// authority's key or by its own.
QStringList newCertificate(const QString& name, const QString& subjectName) {
    // -nodes leaves the private key unencrypted, so it loads without a passphrase.
    return {QStringLiteral("req"),
            QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            name + ".key",
            QStringLiteral("-subj"),
            QStringLiteral("/CN=") + subjectName};
}

// A certificate for the hosts, signed by the authority; `name`.pem and .key.
void signedCertificate(TempTree& tree, const QString& name, const QString& hosts) {
    openssl(tree.path(),
            newCertificate(name, "Kestrune test server") + QStringList{"-out", name + ".csr"});
    // The extension file puts the hosts into subjectAltName and marks the certificate for server
    // use; the signing step reads it through -extfile.
    tree.file(name + ".ext",
              ("subjectAltName=" + hosts + "\nextendedKeyUsage=serverAuth\n").toLatin1());
    // -CAcreateserial makes the authority's serial file on the first signing; the second signing
    // uses it.
    openssl(tree.path(),
            {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", name + ".pem"});
}

TestCertificates make() {
    TempTree tree;
    const QString folder = tree.path();
    // CA:TRUE and keyCertSign let ca.pem sign the server and other certificates made next.
    openssl(folder, newCertificate("ca", "Kestrune Test Authority") +
                        QStringList{"-x509", "-days", "2", "-out", "ca.pem", "-addext",
                                    "basicConstraints=critical,CA:TRUE", "-addext",
                                    "keyUsage=critical,keyCertSign,cRLSign"});
    signedCertificate(tree, "server", "IP:127.0.0.1,DNS:localhost");
    signedCertificate(tree, "other", "DNS:elsewhere.example");
    openssl(folder, newCertificate("self", "127.0.0.1") +
                        QStringList{"-x509", "-days", "2", "-out", "self.pem", "-addext",
                                    "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    // A signed identity carries its certificate followed by the authority's as one chain; the
    // self-signed one carries only its own.
    const auto identity = [&](const QString& name, bool withAuthority) {
        const QString at = folder + QLatin1Char('/');
        return TlsIdentity{
            readAll(at + name + ".pem") + (withAuthority ? readAll(at + "ca.pem") : QByteArray()),
            readAll(at + name + ".key")};
    };
    // Every file is read inside this expression, before tree is destroyed on return.
    return {readAll(folder + "/ca.pem"), identity("server", true), identity("other", true),
            identity("self", false)};
}

}  // namespace

const TestCertificates& testCertificates() {
    // The first call runs openssl, later calls share the result, and C++ makes this initialization
    // thread-safe.
    static const TestCertificates made = make();
    return made;
}

void trustTestAuthority() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> authority =
        QSslCertificate::fromData(testCertificates().authority);
    // This check stops repeat calls from adding the authority twice; value(0) yields a null
    // certificate when the PEM did not parse.
    if (configuration.caCertificates().contains(authority.value(0))) return;
    configuration.addCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

}  // namespace kestrune::test
