#include <png.h>

#include <array>
#include <cstdio>

#include "base/error.h"
#include "base/image.h"
#include "base/scope_exit.h"

namespace zelvik {
namespace {

constexpr std::size_t max_decoded_size = 512 * 1024 * 1024;

/// libpng reports a failure by a long jump; this turns that into an Error.
class Failures {
 public:
  [[noreturn]] static void on_error(png_structp png, const char* message) {
    auto& text = static_cast<Failures*>(png_get_error_ptr(png))->text_;
    std::snprintf(text.data(), text.size(), "%s", message);
    png_longjmp(png, 1);
  }
  static void on_warning(png_structp, const char*) {}

  /// The jump skips destructors, so `calls` must not own anything.
  void run(png_structp png, const auto& calls) {
    if (setjmp(png_jmpbuf(png)) != 0) throw Error{text_.data()};
    calls();
  }

 private:
  std::array<char, 256> text_{};
};

void take_input(png_structp png, png_bytep buffer, std::size_t size) {
  auto& rest = *static_cast<std::string_view*>(png_get_io_ptr(png));
  if (rest.size() < size) png_error(png, "unexpected end of data");
  rest.remove_prefix(rest.copy(reinterpret_cast<char*>(buffer), size));
}

void give_output(png_structp png, png_bytep bytes, std::size_t size) {
  auto& output = *static_cast<std::string*>(png_get_io_ptr(png));
  if (!attempt([&] { output.append(reinterpret_cast<const char*>(bytes), size); }))
    png_error(png, "out of memory");
}

void ask_for(png_structp png, PngLayout layout) {
  png_set_expand(png);
  if (layout == PngLayout::as_stored) return;
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

}  // namespace

Image decode_png(std::string_view bytes, PngLayout layout) {
  Failures failures;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &failures, Failures::on_error, Failures::on_warning);
  png_infop info = png_create_info_struct(png);
  const ScopeExit release{[&] { png_destroy_read_struct(&png, &info, nullptr); }};
  if (!info) throw std::bad_alloc{};

  int passes = 1;
  failures.run(png, [&] {
    png_set_read_fn(png, &bytes, take_input);
    png_read_info(png, info);
    ask_for(png, layout);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });

  Image image{png_get_image_width(png, info),
              png_get_image_height(png, info),
              png_get_channels(png, info),
              png_get_bit_depth(png, info) / 8u,
              {}};
  if (image.height > max_decoded_size / image.row_size()) fail("the picture is too large");
  image.bytes.resize(image.height * image.row_size());
  failures.run(png, [&] {
    for (int pass = 0; pass < passes; ++pass) {
      for (std::size_t y = 0; y < image.height; ++y)
        png_read_row(png, &image.bytes[y * image.row_size()], nullptr);
    }
  });
  return image;
}

std::string encode_png(const Image& image) {
  constexpr std::array colour_types{PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                    PNG_COLOR_TYPE_RGB_ALPHA};
  const int colour_type = colour_types.at(image.channels - 1);

  Failures failures;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failures, Failures::on_error, Failures::on_warning);
  png_infop info = png_create_info_struct(png);
  const ScopeExit release{[&] { png_destroy_write_struct(&png, &info); }};
  if (!info) throw std::bad_alloc{};

  std::string output;
  failures.run(png, [&] {
    png_set_write_fn(png, &output, give_output, [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                 static_cast<int>(8 * image.sample_size), colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::size_t y = 0; y < image.height; ++y) png_write_row(png, &image.bytes[y * image.row_size()]);
    png_write_end(png, nullptr);
  });
  return output;
}

}  // namespace zelvik
