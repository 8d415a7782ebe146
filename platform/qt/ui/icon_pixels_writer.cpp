// A step of the build, not part of the program: writes the rendered PNGs of the program's icon as
// C++ arrays of premultiplied ARGB pixels, so that the program draws its icon from memory, with no
// image decoder, image format plugins or resource files to open at start-up.
// Usage: icon_pixels_writer <output file> <size>=<PNG file>...

#include <QImage>
#include <QString>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool writeArray(std::ofstream& out, int size, const QImage& image) {
  if (image.width() != size || image.height() != size)
    return false;
  out << "constexpr uint32_t kIcon" << size << "[] = {";
  char word[16];
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    out << "\n   ";
    for (int x = 0; x < size; ++x) {
      std::snprintf(word, sizeof word, " 0x%08x,", static_cast<unsigned>(row[x]));
      out << word;
    }
  }
  out << "\n};\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output file> <size>=<PNG file>...\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::trunc);
  out << "// Written by the build from the program's rendered icons; do not edit.\n";
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    const int size =
        equals == std::string::npos ? 0 : std::atoi(argument.substr(0, equals).c_str());
    const QImage image = QImage(QString::fromStdString(argument.substr(equals + 1)))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size <= 0 || image.isNull() || !writeArray(out, size, image)) {
      std::fprintf(stderr, "%s: %s is not a readable square PNG of that size\n", argv[0], argv[i]);
      return 1;
    }
    sizes.push_back(size);
  }
  out << "constexpr IconPixels kIconPixels[] = {";
  for (int size : sizes)
    out << "{" << size << ", kIcon" << size << "}, ";
  out << "};\n";
  out.close();
  return out ? 0 : 1;
}
