// Compares a grabbed window with a reference picture kept with the tests'
// data, tolerating the small differences that font rendering brings between
// machines: the sizes must match and few pixels may differ clearly.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>

// A missing reference is written from the image (to be looked at and kept);
// a differing image is written to the temporary folder for comparison.
inline void ExpectLooksLikeReference(const QImage &Image, const QString &Name,
                                     double MaxDifferingShare = 0.02)
{
    const QString path = QStringLiteral(ORVANE_TEST_DATA "/") + Name;
    const QImage actual = Image.convertToFormat(QImage::Format_RGB32);
    QImage reference;
    if (!reference.load(path)) {
        QDir().mkpath(QStringLiteral(ORVANE_TEST_DATA));
        actual.save(path);
        ADD_FAILURE() << "reference picture written: " << path.toStdString();
        return;
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), actual.size()) << path.toStdString();
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            if (std::abs(qRed(a[x]) - qRed(r[x])) > 48 ||
                std::abs(qGreen(a[x]) - qGreen(r[x])) > 48 ||
                std::abs(qBlue(a[x]) - qBlue(r[x])) > 48)
                ++differing;
    }
    const double share = double(differing) / double(actual.width() * actual.height());
    if (share > MaxDifferingShare) {
        const QString saved = QDir::temp().filePath(Name);
        actual.save(saved);
        ADD_FAILURE() << "picture differs from " << path.toStdString() << " in " << differing
                      << " pixels; grabbed picture in " << saved.toStdString();
    }
}
