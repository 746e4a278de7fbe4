#pragma once

#include "support/TestHttpServer.h"

namespace kestrune::test {

// Certificates made for the tests with the openssl tool, once per test
// program: a test authority, a server certificate it signed for 127.0.0.1
// and localhost and one it signed for another host, and a self-signed one
// for 127.0.0.1 that nothing trusts.
struct TestCertificates {
    QByteArray authority;  // PEM
    TlsIdentity signedByAuthority;
    TlsIdentity signedForAnotherHost;
    TlsIdentity selfSigned;
};

const TestCertificates& testCertificates();

// Makes Qt trust the test authority in this process, as a system would
// whose store holds it.
void trustTestAuthority();

}  // namespace kestrune::test
