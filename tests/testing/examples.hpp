// The bundled example request file and its result, shared by the tests that convert it.
#pragma once

#include <string>

namespace tessaro::testing {

inline const std::string kExample = TESSARO_SOURCE_DIR "/examples/IBAN-hin.csv";

// Expected result lines, worked out by hand: the IBAN check digits with an independent
// modulus 97, the codes from the status rules (13 successor, 16 change code D, 12 IBAN rule 1,
// 10 unknown bank code, 11 account invalid).
inline const char* const kExpectedResult =
    "\"DE\";\"00001\";\"M\xfcller Maschinenbau GmbH\";\"Lieferant\";\"0001\";20050550;1234567897;;\"HASPDEHHXXX\";"
    "\"DE39200505501234567897\";;00\r\n"
    "\"DE\";\"00002\";\"B\xe4" "ckerei Sch\xf6n\";\"Kunde\";\"0002\";10070000;0123456600;;\"DEUTDEBBXXX\";"
    "\"DE27100700000123456600\";;00\r\n"
    "\"DE\";\"00003\";\"Stadtwerke Musterstadt\";\"Kunde\";\"0003\";37040044;9091828;;\"COBADEFFXXX\";"
    "\"DE65370400440909182800\";;00\r\n"
    "\"DE\";\"00004\";\"Hausverwaltung Meier\";\"Mieter\";\"0004\";44060001;1234560;;\"GENODEM1VND\";"
    "\"DE80440600020001234560\";;13\r\n"
    "\"DE\";\"00005\";\"Autohaus Gro\xdf\";\"Lieferant\";\"0005\";44060004;1234567890;;;;;16\r\n"
    "\"DE\";\"00006\";\"Gemeinde Beispielfeld\";\"Kunde\";\"0006\";55050001;1234567890;;;;;12\r\n"
    "\"DE\";\"00007\";\"Unbekannt & S\xf6hne\";\"Kunde\";\"0007\";12345678;1234567890;;;;;10\r\n"
    "\"DE\";\"00008\";\"Tippfehler KG\";\"Kunde\";\"0008\";20050550;1234567890;;;;;11\r\n"
    "\"DE\";\"00009\";\"Direktbank Kunde\";\"Kunde\";\"0009\";50010517;4711;;\"INGDDEFFXXX\";"
    "\"DE94500105170000004711\";;00\r\n";

}  // namespace tessaro::testing
