#pragma once
// The icon of a file or folder, or a symbol when there is none: a square of
// `side`; an existing path shows the icon the desktop gives that file,
// stretched to the square; otherwise the symbol, inset by 18 % of the side, in
// the secondary colour. Whether the path exists is checked at every paint.

#include <QWidget>
#include <optional>
#include <string>

class QPainter;

namespace harrowfen {

class FileIcon : public QWidget {
public:
    static constexpr double symbolInset = 0.18;

    FileIcon(std::optional<std::string> path, std::string symbol, double side, QWidget* parent = nullptr);

    void setPath(std::optional<std::string> path);
    void setSymbol(std::string symbol);

    enum class Shows { fileIcon, symbol };
    // What a paint of this path shows now (paths are raw bytes).
    static Shows shows(const std::optional<std::string>& path);
    // Where the symbol goes inside the square.
    static QRectF symbolRect(const QRectF& square);
    static void paint(QPainter& painter, const QRectF& square, const std::optional<std::string>& path,
                      std::string_view symbol);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> m_path;
    std::string m_symbol;
    double m_side;
};

}  // namespace harrowfen
