/*
 * Encodes bytes with libqrencode and copies the result into a QrCode, so that the library's own
 * object is freed on return.
 */
#include "QrCode.h"

#include <qrencode.h>

#include <memory>

namespace melodrix {

std::optional<QrCode> makeQrCode(QByteArrayView text)
{
    const QByteArray bytes = text.toByteArray();
    // Version 0 lets the library pick the smallest size that fits. It returns null when it cannot
    // encode the bytes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
            QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    QrCode qr;
    qr.size = code->width;
    qr.dark.resize(qsizetype(qr.size) * qr.size);
    for (qsizetype i = 0; i < qr.dark.size(); ++i)
        qr.dark[i] = char(code->data[i] & 1); // the lowest bit is the module's colour
    return qr;
}

} // namespace melodrix
