#include "screens/shop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/assets.h"
#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "platform/renderer.h"
#include "screens/backdrop.h"
#include "ui/popup.h"

namespace qm {

namespace {

constexpr std::pair<int, int> kShifts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The tab icons, in page order: modes, themes, gems, no adverts.
constexpr const char* kTabIcons[objShop::kPages] = {"tab_modes", "tab_themes", "tab_extras", "tab_coins"};
// The tab icons are 96-pixel images: at this share of the layout unit each is a 48-unit icon, which sits
// inside the 30-unit disc that marks the current page.
constexpr double kTabSize = 0.5;

const char* const kPlaceholderText =
    "This is a shop item which you can#buy with your real-life money#if you really want to. I "
    "would#certainly "
    "appreciate it greatly#if you did decide to buy this#thing. Both Google and myself#will make money from "
    "your#purchase. Happy days!";
const char* const kThemeText =
    "Themes change the in-game#border and background. They#have no direct effect on#gameplay.";

objShop* shop_of(const Game& game) { return game.first<objShop>(); }

}  // namespace

// --- objShop -------------------------------------------------------------------------------------------

void objShop::on_create() {
  Game& gm = game();
  const double w = W(), h = H(), s = scale();
  depth = depth::shop_bands;
  // The tabs, in page order.
  tabs.clear();
  for (int i = 0; i < kPages; ++i) {
    auto* t = gm.create<objTab>((i + 1) / 5.0 * w, 64 * s);
    t->index = i;
    t->set_image(gm.image(kTabIcons[i], lazy_layout(kTabIcons[i])));
    t->set_size(kTabSize * s);
    tabs.emplace_back(t);
  }
  back_button = gm.create<objBackButton>(w / 2, h - 48 * s);
  // A 2 x 2 grid around each page's centre; the last page holds the one real item.
  // On a screen shorter than a phone's for its width (a tablet) the grid would run under the bands:
  // there the panels shrink to fit between them. Phones keep the full size.
  const double room = h - 2 * 100 * s - 16 * s, grid = 2 * (80 + 64) * s;
  const double k = std::clamp(room / grid, 0.5, 1.0);
  auto place = [&](int p, int col, int row) {
    return std::pair{p * w + w / 2 + (col ? 72 : -72) * s * k, h / 2 + (row ? 80 : -80) * s * k};
  };
  for (int p = 0; p < 3; ++p)
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col) {
        auto [ix, iy] = place(p, col, row);
        // The themes' page: the two themes on top, placeholders below.
        if (p == 1 && row == 0 && col == 0)
          gm.create<objDefaultItem>(ix, iy);
        else if (p == 1 && row == 0)
          gm.create<objSpaceItem>(ix, iy);
        else
          gm.create<objShopItem>(ix, iy);
      }
  gm.create<objNoAdsItem>(3 * w + w / 2, h / 2);
  if (k < 1)
    for (objShopItem* item : gm.all<objShopItem>()) item->fit(k);
  // The state, the backdrop and the bands' colour.
  gm.set_state(State::shop);
  set_up_backdrop(gm);
  colour = mix(colours::white, backdrop_colour(), 0.95);
  page = 0;
  pressed = false;
  tab_choice = -1;
}

void objShop::late_update() {
  Game& gm = game();
  target_xview = page * W();
  if (pressed)
    gm.camera_x = press_camera_x + press_pointer_x - gm.pointer().x;
  else
    gm.camera_x = smooth_move(gm.camera_x, target_xview, 0.05);
  // The Back button and the tabs stay on screen while the pages move under them.
  if (objBackButton* b = back_button.get()) b->x = b->targetx = gm.camera_x + W() / 2;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (objTab* t = tabs[i].get()) t->x = gm.camera_x + (i + 1) / 5.0 * W();
}

void objShop::on_key(Key key) {
  if (key == Key::left) page = page <= min_page ? max_page : page - 1;
  if (key == Key::right) page = page >= max_page ? min_page : page + 1;
}

void objShop::on_pressed() {
  // The pages stay put under an open pop-up.
  if (game().exists<objPopUp>()) return;
  pressed = true;
  press_camera_x = game().camera_x;
  press_pointer_x = game().pointer().x;
}

void objShop::on_released() {
  pressed = false;
  const int nearest = static_cast<int>(std::lround(game().camera_x / W()));
  page = std::clamp(nearest, min_page, max_page);
  if (tab_choice >= 0) page = tab_choice;
  tab_choice = -1;
}

void objShop::draw() {
  Renderer& r = gfx();
  const double cx = game().camera_x, cy = game().camera_y, s = scale();
  r.set_colour(colour);
  r.rect(cx, cy, cx + W(), cy + 100 * s);
  r.rect(cx, cy + H() - 100 * s, cx + W(), cy + H());
  r.set_colour(colours::white);
  for (int i = 0; i < kPages; ++i) {
    const double dx = cx + (i + 6) / 15.0 * W(), dy = H() - 92 * s;
    if (i == page)
      r.circle(dx, dy, 4 * s, true);
    else
      r.circle(dx, dy, 3 * s);
  }
}

// --- objTab --------------------------------------------------------------------------------------------

void objTab::on_activate() {
  if (objShop* shop = shop_of(game())) {
    shop->page = index;
    shop->tab_choice = index;  // the shop's own release comes next in this frame
  }
}

void objTab::draw() {
  Renderer& r = gfx();
  const objShop* shop = shop_of(game());
  if (shop && shop->page == index) {
    r.set_colour(Colour::rgb(0, 255, 255));
    r.set_alpha(0.33);
    r.circle(x, y, 30 * scale());
    r.set_colour(colours::white);
    r.set_alpha(1);
  }
  for (auto [dx, dy] : kShifts)
    r.sprite(image(), 0, x + 2 * dx, y + 2 * dy, size(), size(), 0, colours::black, 0.25);
  r.sprite(image(), 0, x, y, size(), size(), 0, col, 1);
}

// --- items ---------------------------------------------------------------------------------------------

void objShopItem::on_create() {
  Game& gm = game();
  const double s = scale();
  depth = depth::shop_panels;
  name = "An item";
  description = kPlaceholderText;
  width = 48 * s;
  height = 64 * s;
  sprite = nullptr;
  item_scale = 4.0 / 13.0 * s;
  active = 0;
  auto* b = gm.create<objShopItemButton>(x, y + height - 8 * s);
  b->parent = Handle<Entity>(this);
  b->text = "Activate";
  // The button image is 600 pixels wide: drawn across the panel's width, "Activate" fits on it.
  b->set_size(2 * width / 600);
  button = b;
  auto* h = gm.create<objShopItemHelp>(x + width, y - height);
  h->parent = Handle<Entity>(this);
  h->set_size(0.4 * s);
  h->depth = depth - 1;
  help = h;
  refresh_active();
}

void objShopItem::fit(double k) {
  const double s = scale();
  width *= k;
  height *= k;
  item_scale *= k;
  if (objShopItemButton* b = button.get()) {
    // The button keeps its size, so that its label stays on it and legible.
    b->x = b->xstart = b->targetx = x;
    b->y = b->ystart = b->targety = y + height - 8 * s * k;
  }
  if (objShopItemHelp* h = help.get()) {
    h->set_size(h->size() * k);
    h->x = x + width;
    h->y = y - height;
  }
}

void objShopItem::refresh_every_item() {
  for (objShopItem* item : game().all<objShopItem>()) item->refresh_active();
}

void objShopItem::activate_item() { refresh_every_item(); }

void objShopItem::show_info() {
  auto* p = game().create<objPopUp>(W() / 2, H() / 2);
  p->title = name;
  p->body = description;
}

void objShopItem::draw() {
  Renderer& r = gfx();
  r.set_colour(active ? colours::white : colours::black);
  r.set_alpha(0.5);
  r.roundrect(x - width, y - height, x + width, y + height);
  r.set_colour(colours::white);
  r.set_alpha(1);
  if (!sprite) return;
  for (auto [dx, dy] : kShifts)
    r.sprite(sprite, 0, x + 2 * dx, y + 2 * dy, item_scale, item_scale, 0, colours::black, 0.5);
  r.sprite(sprite, 0, x, y, item_scale, item_scale, 0, colours::white, 1);
}

void ThemeItem::set_up(int theme_code, const char* item_name, const Sprite* image) {
  theme_code_ = theme_code;
  name = item_name;
  description = kThemeText;
  sprite = image;
  refresh_active();
}

void ThemeItem::activate_item() {
  g().settings.theme = theme_code_;
  active = 1;
  refresh_every_item();
}

void ThemeItem::refresh_active() { active = g().settings.theme == theme_code_ ? 1 : 0; }

void objDefaultItem::on_create() {
  objShopItem::on_create();
  set_up(0, "Default Theme", g().sprites.default_item_sprite);
}

void objSpaceItem::on_create() {
  objShopItem::on_create();
  set_up(1, "Space Theme", g().sprites.space_item_sprite);
}

void objNoAdsItem::on_create() {
  objShopItem::on_create();
  name = "Remove Ads";
  description = "Permanently remove adverts from#the game!";
  sprite = g().sprites.noads_item_sprite;
}

void open_shop(Game& game) {
  game.g.previous_room = game.scene();
  game.g.previous_state = game.state();
  game.set_keep_intact(game.scene(), true);
  game.room_change(Scene::shop);
}

void objShop::describe(FieldSink& out) const { out("page", page)("pressed", pressed); }

void objShopItem::describe(FieldSink& out) const { out("name", name)("active", active); }

}  // namespace qm
