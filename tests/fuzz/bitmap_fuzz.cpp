// SPDX-License-Identifier: MIT
// The wallpaper decode as the X11 back end does it: the file opened and its
// header checked by ImageFile, then decoded straight into a canvas of the
// picture's own size (as a picture of the screen's size is), and decoded
// and scaled to cover the monitors of a small root in both canvas formats.
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/linux/image/image_file.h"
#include "platform/linux/x11/x11_root_wallpaper.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzFolder() + "/picture.bmp";
    writeFuzzFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    {
        tapisto::ImageFile file(path);
        if (!file.usable())
            return 0;
        // Straight into a canvas, for what fits a small screen.
        const QSize pictureSize = file.size();
        if (qint64(pictureSize.width()) * pictureSize.height() <= 2048 * 2048) {
            QImage canvas(pictureSize, file.format() == QImage::Format_RGB16 ? QImage::Format_RGB16
                                                                              : QImage::Format_RGB32);
            if (!canvas.isNull() && file.read(&canvas))
                FUZZ_CHECK(!canvas.isNull());
        }
    }

    tapisto::ImageFile file(path);
    QImage image;
    if (!file.read(&image) || image.isNull())
        return 0;
    const std::vector<QRect> monitors = {QRect(0, 0, 40, 48), QRect(40, 0, 24, 30), QRect(50, 20, 14, 28)};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB16}) {
        QImage canvas(64, 48, format);
        tapisto::coverMonitors(image, monitors, canvas);
        FUZZ_CHECK(canvas.size() == QSize(64, 48) && canvas.format() == format);
    }
    return 0;
}
