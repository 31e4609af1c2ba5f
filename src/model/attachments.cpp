/*
 * Manages the pictures attached to a map: moving their contents in and out of saved states,
 * choosing how to draw them, and merging two lists. Drawing and merging both rely on
 * ImagePixelRect, which turns a part of an image's map bounds into bitmap pixels.
 * PlanAttachedImage only decides, returning a plan with target, source and step. MergeImageList
 * adds stretched overlap pieces where images meet, and the planner treats those differently from
 * ordinary images.
 */
#include "model/attachments.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "view/view_services.h"

namespace {

// Pixel positions of wild bounds are kept in range rather than overflowing the conversion.
int32_t RoundToInt(float v) {
  const float r = std::floor(v + 0.5f);
  // The negated test also catches NaN, which fails any comparison and ends up at the lower limit.
  if (!(r > -1e9f)) return -1000000000;
  if (r > 1e9f) return 1000000000;
  return static_cast<int32_t>(r);
}

bool Intersect(const rect_t &a, const rect_t &b, rect_t &out) {
  out = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  // Edges that merely touch count as an intersection: 0..5 and 5..9 give 5..5, of zero width.
  // Callers that need an area must check for it.
  return out.x0 <= out.x1 && out.y0 <= out.y1;
}

}  // namespace

// Moves the contents out rather than copying them, so this image is left as a new, empty one. The
// caller owns the result and hands it to RestoreState or FreeState.
file_ref_t *image_t::SaveState() {
  image_t *state = new image_t;
  SwapImages(*this, *state);
  return state;
}

void image_t::RestoreState(file_ref_t *state) {
  if (state == nullptr) return;
  image_t *saved = static_cast<image_t *>(state);
  // After the swap `saved` holds what this image had until now, and that is deleted with it.
  SwapImages(*this, *saved);
  delete saved;
}

void image_t::FreeState(file_ref_t *state) { delete state; }

void SwapImages(image_t &a, image_t &b) noexcept {
  using std::swap;
  swap(a.name, b.name);
  swap(a.detached, b.detached);
  swap(a.attached, b.attached);
  swap(a.bounds, b.bounds);
  swap(a.value1, b.value1);
  swap(a.value2, b.value2);
  a.full.swap(b.full);
  a.reduced.swap(b.reduced);
  swap(a.overlap_piece, b.overlap_piece);
}

// The attached, detached and overlap_piece marks and the two values stay as they are.
void ResetImage(image_t &image) {
  image.name = pstring();
  image.reduced.reset();
  image.full.reset();
  image.bounds = kEmptyRect;
}

void MakeReducedBitmap(image_t &image) {
  image.reduced.reset(image.full ? image.full->HalfSizeCopy() : nullptr);
}

bool ImagePixelRect(const rect_t &bounds, const rect_t &part, int32_t w, int32_t h, pixel_rect_t &out) {
  const float width = bounds.x1 - bounds.x0;
  const float height = bounds.y1 - bounds.y0;
  // Written so that NaN extents are refused along with zero and negative ones, before the
  // divisions below.
  if (!(width > 0.0f) || !(height > 0.0f)) return false;
  out.left = RoundToInt((part.x0 - bounds.x0) / width * static_cast<float>(w));
  out.right = RoundToInt((part.x1 - bounds.x0) / width * static_cast<float>(w));
  // Map y grows upwards and bitmap rows downwards, so the part's upper edge gives the top row: for
  // bounds 0..10, a part 6..10 and 100 rows, top is 0 and bottom 40.
  out.top = RoundToInt((bounds.y1 - part.y1) / height * static_cast<float>(h));
  out.bottom = RoundToInt((bounds.y1 - part.y0) / height * static_cast<float>(h));
  return true;
}

image_draw_plan PlanAttachedImage(const image_t &image, const view_placement_t &view, const rect_t &visible,
                                  int32_t x_offset, int32_t y_offset) {
  image_draw_plan plan;
  rect_t part;
  if (!Intersect(image.bounds, visible, part)) return plan;

  const int32_t x0 = RoundToInt((part.x0 - view.left) * view.pixels_per_degree_x);
  const int32_t x1 = RoundToInt((part.x1 - view.left) * view.pixels_per_degree_x);
  const int32_t y0 = RoundToInt((part.y0 - view.bottom) * view.pixels_per_degree_y);
  const int32_t y1 = RoundToInt((part.y1 - view.bottom) * view.pixels_per_degree_y);
  plan.left = x_offset + x0;
  // Flips y for the screen: with a client height of 320, no offset and y1 at 100, the top row is
  // 219.
  plan.top = view.client_height + y_offset - y1 - 1;
  plan.width = x1 - x0;
  plan.height = y1 - y0;

  // Screen size of the whole image.
  const int32_t sw = RoundToInt((image.bounds.x1 - image.bounds.x0) * view.pixels_per_degree_x);
  const int32_t sh = RoundToInt((image.bounds.y1 - image.bounds.y0) * view.pixels_per_degree_y);
  if (sw <= 4 || sh <= 4) return plan;

  // Overlap pieces are never filled: the image under them shows instead.
  const image_draw_step fill = image.overlap_piece ? image_draw_step::kNothing : image_draw_step::kFill;
  plan.fill_on_failure = !image.overlap_piece;
  auto use = [&](const CPBitmap &bitmap, image_draw_step step) {
    if (ImagePixelRect(image.bounds, part, bitmap.width, bitmap.height, plan.source))
      plan.step = step;
    else
      plan.step = fill;
  };

  // Without pixels the image shows as its placeholder only.
  const CPBitmap *full = image.full.get();
  const CPBitmap *reduced = image.reduced.get();
  if (full == nullptr) {
    plan.step = fill;
  } else if (sw >= 14 * full->width || sh >= 14 * full->height) {
    plan.step = fill;
  } else if ((sw >= full->width && sh >= full->height) ||
             (reduced && reduced->width < sw && reduced->height < sh)) {
    use(*full, image_draw_step::kFull);
  } else if (sw < 51 || sh < 51) {
    plan.step = fill;
  } else if (image.overlap_piece) {
    plan.step = image_draw_step::kNothing;
  } else if (reduced == nullptr) {
    plan.step = fill;
  } else {
    use(*reduced, image_draw_step::kReduced);
  }
  return plan;
}

void MergeImageList(std::list<image_t> &map_list, std::list<image_t> &other) {
  // An empty map takes the whole list as it is, including overlap pieces, which still match the
  // images they came with.
  if (map_list.empty()) {
    map_list.swap(other);
    return;
  }
  for (image_t &incoming : other) {
    // Incoming pieces are dropped, because the loop below makes new ones for the merged list.
    if (incoming.overlap_piece || incoming.detached) continue;
    map_list.emplace_back();
    auto n_it = std::prev(map_list.end());
    image_t &n = *n_it;
    SwapImages(n, incoming);
    // Stops at the new image, so pieces appended behind it are not compared with it. List
    // iterators stay valid while the list grows.
    for (auto a_it = map_list.begin(); a_it != n_it; ++a_it) {
      image_t &a = *a_it;
      if (a.detached) continue;
      if (n.bounds.x1 < a.bounds.x0 || n.bounds.x0 > a.bounds.x1 || n.bounds.y1 < a.bounds.y0 ||
          n.bounds.y0 > a.bounds.y1)
        continue;
      rect_t overlap;
      Intersect(n.bounds, a.bounds, overlap);
      // A piece needs the pixels of both images, and bounds with an extent to map them.
      if (!n.full || !a.full) continue;
      pixel_rect_t n1, a1;
      if (!ImagePixelRect(n.bounds, overlap, n.full->width, n.full->height, n1) ||
          !ImagePixelRect(a.bounds, overlap, a.full->width, a.full->height, a1))
        continue;
      // The finer of the two resolutions wins on each axis: 40 x 30 and 100 x 20 pixels give a
      // piece of 100 x 30.
      const int32_t w = std::max(a1.right - a1.left, n1.right - n1.left);
      const int32_t h = std::max(a1.bottom - a1.top, n1.bottom - n1.top);
      // Images that only share an edge end here, as their overlap has no area.
      if (w <= 0 || h <= 0) continue;
      bitmap_ref bitmap(NewStretchedBitmap(*n.full, n1.left, n1.top, n1.right - n1.left, n1.bottom - n1.top, w, h));
      if (!bitmap) continue;
      image_t piece;
      piece.bounds = overlap;
      piece.full = bitmap;
      piece.reduced.reset(bitmap->HalfSizeCopy());
      piece.overlap_piece = 1;
      piece.attached = 1;
      map_list.push_back(std::move(piece));
    }
  }
  other.clear();
}
