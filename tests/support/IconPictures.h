#pragma once
// How a tray host reads a StatusNotifierItem's pictures, an a(iiay): each
// its width, height and ARGB pixels in network byte order.

#include <QByteArray>
#include <QDBusArgument>
#include <vector>

namespace harrowfen::testing {

struct IconPicture {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};

inline std::vector<IconPicture> readIconPictures(const QDBusArgument& arg) {
    std::vector<IconPicture> pictures;
    arg.beginArray();
    while (!arg.atEnd()) {
        IconPicture picture;
        arg.beginStructure();
        arg >> picture.width >> picture.height >> picture.pixels;
        arg.endStructure();
        pictures.push_back(std::move(picture));
    }
    arg.endArray();
    return pictures;
}

}  // namespace harrowfen::testing
