// FreeType outlines into extruded display lists. Glyphs are loaded unscaled (font units, divided
// by the em size), so geometry and metrics are in em units like the Windows outline font's.
// Curves are flattened to chords within kChordTolerance; the GLU tessellator fills the faces with
// the non-zero rule, which suits both TrueType and PostScript contour directions.
#include "shell/linux/outline_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "render/gl.h"
#include "shell/linux/code_page.h"

namespace orvane::linux_shell {
namespace {

constexpr double kExtrusion = 0.2;         // em, towards negative z
constexpr double kChordTolerance = 0.001;  // em: well under a pixel even with the text close up
constexpr int kMaxCurveSegments = 64;

struct Point {
    double x, y;
};
using Contour = std::vector<Point>;

// FT_Outline_Decompose's callbacks flatten into contours; points in em units.
struct Flattener {
    double scale;  // 1 / units per em
    std::vector<Contour> contours;
    Point last{0, 0};

    Point Em(const FT_Vector* v) const { return {double(v->x) * scale, double(v->y) * scale}; }
    void Add(Point p) {
        Contour& c = contours.back();
        if (c.empty() || c.back().x != p.x || c.back().y != p.y) c.push_back(p);
        last = p;
    }
    // Segments so that the chords stay within the tolerance: the error of n chords of a curve
    // with second-derivative bound D is at most D / (8 n^2).
    static int Segments(double secondDerivative) {
        const int n = int(std::ceil(std::sqrt(secondDerivative / (8.0 * kChordTolerance))));
        return n < 1 ? 1 : n > kMaxCurveSegments ? kMaxCurveSegments : n;
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    f.contours.emplace_back();
    f.Add(f.Em(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    f.Add(f.Em(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    const Point p0 = f.last, p1 = f.Em(control), p2 = f.Em(to);
    const int n = Flattener::Segments(2.0 * std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, s = 1 - t;
        f.Add({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    const Point p0 = f.last, p1 = f.Em(c1), p2 = f.Em(c2), p3 = f.Em(to);
    const double d = 6.0 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                    std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int n = Flattener::Segments(d);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, s = 1 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, e = t * t * t;
        f.Add({a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
    }
    return 0;
}

std::vector<Contour> FlattenOutline(FT_Outline& outline, double scale) {
    Flattener f{scale, {}, {0, 0}};
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    FT_Outline_Decompose(&outline, &funcs, &f);
    std::vector<Contour> out;
    for (Contour& c : f.contours) {
        // The decomposition closes each contour on its first point; the polygon closes itself.
        while (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y) c.pop_back();
        if (c.size() >= 3) out.push_back(std::move(c));
    }
    return out;
}

// Twice the signed area of all contours: positive when the filled contours run anticlockwise.
double SignedArea(const std::vector<Contour>& contours) {
    double area = 0;
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            area += a.x * b.y - b.x * a.y;
        }
    return area;
}

// The tessellator's vertices (and those its combine step makes) must outlive the polygon.
struct TessVertices {
    std::deque<std::array<GLdouble, 3>> store;
};

void TessBegin(GLenum type) { glBegin(type); }
void TessVertex(void* v) { glVertex3dv(static_cast<const GLdouble*>(v)); }
void TessEnd() { glEnd(); }
void TessCombine(const GLdouble coords[3], void*[4], const GLfloat[4], void** out, void* data) {
    auto& vertices = *static_cast<TessVertices*>(data);
    vertices.store.push_back({coords[0], coords[1], coords[2]});
    *out = vertices.store.back().data();
}

using TessCallback = void (*)();

// One face of the glyph at depth z, facing +z (normalZ 1) or -z (-1).
void DrawFace(GLUtesselator* tess, const std::vector<Contour>& contours, double z, double normalZ) {
    TessVertices vertices;
    glNormal3d(0, 0, normalZ);
    gluTessNormal(tess, 0, 0, normalZ);
    gluTessBeginPolygon(tess, &vertices);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (const Point& p : c) {
            vertices.store.push_back({p.x, p.y, z});
            gluTessVertex(tess, vertices.store.back().data(), vertices.store.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

// The walls between the faces, one flat quad per edge with its outward normal.
void DrawSides(const std::vector<Contour>& contours, double outwardSign) {
    glBegin(GL_QUADS);
    for (const Contour& c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len == 0) continue;
            glNormal3d(outwardSign * dy / len, -outwardSign * dx / len, 0);
            glVertex3d(a.x, a.y, 0);
            glVertex3d(a.x, a.y, -kExtrusion);
            glVertex3d(b.x, b.y, -kExtrusion);
            glVertex3d(b.x, b.y, 0);
        }
    glEnd();
}

// Loads the glyph of a code unscaled; the missing-glyph shape (index 0) for a character the face
// lacks. False when not even that loads.
bool LoadGlyph(FT_Face face, unsigned char code) {
    const char32_t ch = CodePageToUnicode(code);
    const FT_UInt index = ch != 0 ? FT_Get_Char_Index(face, FT_ULong(ch)) : 0;
    constexpr FT_Int32 kFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, kFlags) == 0) return true;
    return index != 0 && FT_Load_Glyph(face, 0, kFlags) == 0;
}

void BuildGlyph(FT_Face face, GLUtesselator* tess, GLuint list, render::GlyphMetric& m) {
    const double scale = 1.0 / face->units_per_EM;
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    m.blackBoxX = float(g.width * scale);
    m.blackBoxY = float(g.height * scale);
    m.originX = float(g.horiBearingX * scale);
    m.originY = float(g.horiBearingY * scale);
    m.cellIncX = float(face->glyph->advance.x * scale);
    m.cellIncY = 0.0f;

    std::vector<Contour> contours;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) contours = FlattenOutline(face->glyph->outline, scale);
    glNewList(list, GL_COMPILE);
    if (!contours.empty()) {
        DrawFace(tess, contours, 0.0, 1.0);
        DrawFace(tess, contours, -kExtrusion, -1.0);
        DrawSides(contours, SignedArea(contours) >= 0 ? 1.0 : -1.0);
    }
    // Like the Windows lists, each glyph moves the origin on by its advance.
    glTranslated(double(m.cellIncX), 0, 0);
    glEndList();
}

}  // namespace

FaceFile FindTextFace() {
    FaceFile found{kFallbackFace, 0};
    if (!FcInit()) return found;
    FcPattern* pattern = FcPatternCreate();
    // The Windows saver asks for bold Verdana; where that face is missing, the usual sans-serif.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Verdana"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcBool outline = FcFalse;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline) {
            found.path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini();
    return found;
}

bool CreateTextFont(render::TextFont& font, const FaceFile& file) {
    font.FontListBase = glGenLists(256);
    font.GlyphMetrics = {};
    if (font.FontListBase == 0) return false;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool ok = FT_Init_FreeType(&library) == 0;
    ok = ok && FT_New_Face(library, file.path.c_str(), file.index, &face) == 0;
    // A face that is not a scalable outline face cannot be extruded.
    ok = ok && FT_IS_SCALABLE(face) && face->units_per_EM > 0;
    if (!ok && file.path != kFallbackFace) {
        if (face != nullptr) FT_Done_Face(face);
        face = nullptr;
        ok = library != nullptr && FT_New_Face(library, kFallbackFace, 0, &face) == 0 && FT_IS_SCALABLE(face);
    }
    if (ok) {
        GLUtesselator* tess = gluNewTess();
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessCallback>(TessBegin));
        gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessCallback>(TessVertex));
        gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessCallback>(TessEnd));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(TessCombine));
        // Codes 0..254; list 255 stays empty and its metrics zero, as on Windows.
        for (int code = 0; code < 255; ++code) {
            if (!LoadGlyph(face, static_cast<unsigned char>(code))) continue;
            BuildGlyph(face, tess, font.FontListBase + GLuint(code), font.GlyphMetrics[std::size_t(code)]);
        }
        gluDeleteTess(tess);
    }
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    return ok;
}

void DeleteTextFont(render::TextFont& font) {
    if (font.FontListBase != 0) glDeleteLists(font.FontListBase, 256);
    font.FontListBase = 0;
}

}  // namespace orvane::linux_shell
