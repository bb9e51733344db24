/*
 * Chooses an icon and a colour for a menu title and does the colour arithmetic around them. A
 * title is lowercased by Turkish rules and tried against a keyword table; without a match, a hash
 * of its text picks both icon and hue. A node's own valid hex colour takes precedence over the
 * title's colour. The HSL conversions serve the fallback colour and the stripe colour, which
 * adjusts saturation and lightness while keeping the hue.
 */
#include "kb/menu_visuals.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "utils/turkish_text.h"

namespace davo {

namespace {

// Keywords must be in lower case, since they are compared with a lowercased title.
struct VisualRow {
    QStringList keywords;
    const char* icon;
    QRgb color;
    bool exact = false;  // the whole title, not a part of it
};

// The first matching row wins, so order matters: "Eczane Kanunu" contains both "kanun" and
// "eczane" and gets "balance", because that row comes first. A new row with a short keyword can
// take titles from the rows below it. The exact row for "biyotikler" keeps a title such as
// "antibiyotikler" from matching as a part.
const QList<VisualRow>& visualRows() {
    static const QList<VisualRow> rows = {
        {{"hukuk", "kanun", "yasalar", "yönetmelik", "tüzük", "mevzuat", "yönerge"}, "balance", 0xFF8D6E63},
        {{"reçete ve dağıtım", "renkli reçete", "sıralı dağıtım"}, "receipt_long", 0xFFC62828},
        {{"kod listeleri"}, "qr_code_2", 0xFF6A1B9A},
        {{"eczane", "kısıtlı dağıtım"}, "local_pharmacy", 0xFF2E7D32},
        {{"sgk", "sosyal güvenlik", "sut", "protokol", "resmi yazışma"}, "health_and_safety", 0xFF00897B},
        {{"sık sorulan", "sss"}, "help_outline", 0xFFFB8C00},
        {{"laboratuvar"}, "biotech", 0xFF00838F},
        {{"biyokimya"}, "science", 0xFF6A1B9A},
        {{"endokrin", "hormon"}, "monitor_heart", 0xFFAD1457},
        {{"hemogram", "kan gazı", "pıhtılaşma"}, "bloodtype", 0xFFC62828},
        {{"idrar"}, "water_drop", 0xFFF9A825},
        {{"immünoloji", "otoimmün"}, "shield", 0xFF1565C0},
        {{"mikrobiyoloji"}, "coronavirus", 0xFF2E7D32},
        {{"kardiyoloji"}, "favorite", 0xFFD81B60},
        {{"toksikoloji"}, "warning_amber", 0xFFEF6C00},
        {{"tümör"}, "medical_information", 0xFF4527A0},
        {{"vitamin", "mineral"}, "eco", 0xFF43A047},
        {{"radyoloji"}, "camera_alt", 0xFF546E7A},
        {{"farmakoloji", "moleküler"}, "medication", 0xFF5E35B1},
        {{"seroloji"}, "opacity", 0xFF00ACC1},
        {{"icd", "atc", "nfc", "bilimsel"}, "science", 0xFF3949AB},
        {{"aşılar"}, "vaccines", 0xFF00838F},
        {{"soğuk zincir"}, "ac_unit", 0xFF1E88E5},
        {{"majistral"}, "medication_liquid", 0xFF6D4C41},
        {{"güneş"}, "wb_sunny", 0xFFF9A825},
        {{"kozmetik"}, "face_retouching_natural", 0xFFD81B60},
        {{"farmasötik bakım"}, "medical_services", 0xFF00838F},
        {{"alerji"}, "sick", 0xFFEF6C00},
        {{"hipertansiyon"}, "speed", 0xFFD32F2F},
        {{"diabetes", "diyabet"}, "bloodtype", 0xFF6A1B9A},
        {{"koah", "astım"}, "air", 0xFF1565C0},
        {{"obezite"}, "monitor_weight", 0xFF6D4C41},
        {{"kanser"}, "healing", 0xFFAD1457},
        {{"spor", "sporcu"}, "fitness_center", 0xFFEF6C00},
        {{"takviye"}, "medication", 0xFFFFA000},
        {{"aromaterapi"}, "spa", 0xFF8E24AA},
        {{"fitoterapi"}, "local_florist", 0xFF43A047},
        {{"bitkisel"}, "grass", 0xFF2E7D32},
        {{"tıbbi veriler"}, "analytics", 0xFF3949AB},
        {{"biyotikler"}, "bubble_chart", 0xFF2E7D32, true},
        {{"prebiyotik", "probiyotik", "postbiyotik"}, "bubble_chart", 0xFF2E7D32},
        {{"akut zehirlenmeler"}, "report_problem", 0xFFD32F2F},
        {{"uyarıcı", "uyuşturucu", "halüsinojen"}, "psychology", 0xFF6A1B9A},
        {{"etkileşimler", "etkileşimi"}, "swap_horiz", 0xFFEF6C00},
    };
    return rows;
}

// The shipped icon font has one style, so the outlined variants of the table draw as these.
const char* const kFallbackIcons[] = {"folder",
                                      "category",
                                      "bookmark_border",
                                      "layers",
                                      "widgets",
                                      "grid_view",
                                      "apps",
                                      "style",
                                      "auto_awesome_mosaic",
                                      "dashboard_customize"};

MenuVisual fallbackVisualForTitle(const QString& title) {
    const QString s = turkishLower(title).trimmed();
    if (s.isEmpty()) return {QStringLiteral("folder"), std::nullopt};
    quint32 h = 0;
    // The mask keeps 31 bits, and unsigned overflow wraps, so the result is the same on each run.
    // For "ab" it goes from 97 to 97 * 31 + 98 = 3105, which gives hue 225 and icon 5,
    // "grid_view". Changing the hash, or the order or number of the icons, changes how unmatched
    // menus look.
    for (const QChar c : s) h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
    const QColor color = fromHsl({double(h % 360), 0.5, 0.42, 1.0});
    return {QString::fromLatin1(kFallbackIcons[h % 10]), color};
}

// Gives one channel between the low value p and the high value q for a hue position t in turns.
// Callers shift t by at most a third of a turn, so a single wrap at each end is enough.
double hueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 1.0 / 2) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

MenuVisual visualForMenuTitle(const QString& title) {
    const QString t = turkishLower(title);
    for (const VisualRow& row : visualRows()) {
        const bool match = row.exact ? row.keywords.contains(t)
                                     : std::any_of(row.keywords.begin(), row.keywords.end(),
                                                   [&](const QString& k) { return t.contains(k); });
        if (match) return {QString::fromLatin1(row.icon), QColor::fromRgba(row.color)};
    }
    return fallbackVisualForTitle(title);
}

std::optional<QColor> colorForNode(const MenuNode& node) {
    // A malformed colorHex counts as no colour and falls through to the title. An empty title
    // gives none.
    if (const std::optional<QColor> own = hexToColor(node.colorHex)) return own;
    return visualForMenuTitle(node.title).renk;
}

std::optional<QColor> hexToColor(const std::optional<QString>& hex) {
    if (!hex || hex->size() != 6) return std::nullopt;
    // toUInt would take a sign or a "0x" prefix; only hexadecimal digits make a colour.
    for (const QChar c : *hex) {
        const char16_t u = c.unicode();
        const bool digit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!digit) return std::nullopt;
    }
    bool ok = false;
    const uint value = hex->toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // The alpha bits must be added, because fromRgba would read the bare six digits as fully
    // transparent. "1E88E5" becomes 0xFF1E88E5.
    return QColor::fromRgba(0xFF000000u | value);
}

Hsl toHsl(const QColor& color) {
    const double r = color.redF(), g = color.greenF(), b = color.blueF();
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    const double delta = maxC - minC;
    Hsl out;
    out.a = color.alphaF();
    out.l = (maxC + minC) / 2;
    // A grey has no hue; returning here leaves hue and saturation at 0 and avoids dividing by a
    // zero delta.
    if (delta == 0) return out;
    if (maxC == r)
        out.h = 60 * std::fmod((g - b) / delta, 6.0);
    else if (maxC == g)
        out.h = 60 * ((b - r) / delta + 2);
    else
        out.h = 60 * ((r - g) / delta + 4);
    // With red as the maximum and blue above green the hue comes out negative: red 1, green 0,
    // blue 0.5 gives -30, which becomes 330.
    if (out.h < 0) out.h += 360;
    out.s = out.l == 1.0 ? 0.0 : std::clamp(delta / (1 - std::abs(2 * out.l - 1)), 0.0, 1.0);
    return out;
}

QColor fromHsl(const Hsl& hsl) {
    double r = hsl.l, g = hsl.l, b = hsl.l;
    if (hsl.s > 0) {
        // Hue 225, saturation 0.5 and lightness 0.42 give q = 0.63 and p = 0.21, and then the
        // bytes 54, 80 and 161.
        const double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
        const double p = 2 * hsl.l - q;
        const double h = hsl.h / 360.0;
        r = hueToRgb(p, q, h + 1.0 / 3);
        g = hueToRgb(p, q, h);
        b = hueToRgb(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return QColor(byte(r), byte(g), byte(b), byte(hsl.a));
}

QColor vividStripe(const QColor& color) {
    Hsl hsl = toHsl(color);
    // Near-greys keep their saturation. Pure grey has hue 0, so raising its saturation would turn
    // it red. White only drops to lightness 0.55, a grey of 140.
    if (hsl.s < 0.08) {
        hsl.l = std::clamp(hsl.l, 0.30, 0.55);
    } else {
        hsl.s = std::max(hsl.s, 0.55);
        hsl.l = std::clamp(hsl.l, 0.38, 0.52);
    }
    return fromHsl(hsl);
}

}  // namespace davo
