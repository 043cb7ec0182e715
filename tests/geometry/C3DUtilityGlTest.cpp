// The solids checked against what a real OpenGL context receives. GL's feedback mode returns every
// primitive after the context has assembled it into triangles, with window coordinates, and, with
// normal-map texture-coordinate generation switched on, the normal of each vertex as its texture
// coordinate. With an orthographic projection and an identity model-view matrix the window
// coordinates give back the model coordinates.

#include "geometry/C3DUtility.h"
#include "geometry/C3DVector.h"
#include "support/GlTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Half the edge of the orthographic view volume (model units); every solid below fits inside.
constexpr double kBox = 8.0;
constexpr double kPositionTolerance = 2e-5;
constexpr double kNormalTolerance = 1e-6;

struct Vertex {
    C3DVector position;
    C3DVector normal;
};

using Triangle = std::array<Vertex, 3>;

std::string Text(const C3DVector& v) {
    std::ostringstream out;
    out.precision(9);
    out << "(" << v.m_dX << ", " << v.m_dY << ", " << v.m_dZ << ")";
    return out.str();
}

std::string Text(const Vertex& v) {
    return "p" + Text(v.position) + " n" + Text(v.normal);
}

std::string Text(const Triangle& t) {
    return "[" + Text(t[0]) + "; " + Text(t[1]) + "; " + Text(t[2]) + "]";
}

bool Near(const C3DVector& a, const C3DVector& b, double tolerance) {
    return std::fabs(a.m_dX - b.m_dX) <= tolerance && std::fabs(a.m_dY - b.m_dY) <= tolerance &&
           std::fabs(a.m_dZ - b.m_dZ) <= tolerance;
}

bool Same(const Vertex& a, const Vertex& b) {
    return Near(a.position, b.position, kPositionTolerance) && Near(a.normal, b.normal, kNormalTolerance);
}

// Equal up to a cyclic rotation of the vertices, which keeps the winding.
bool SameTriangle(const Triangle& captured, const Triangle& expected) {
    for (int r = 0; r < 3; ++r) {
        if (Same(captured[r], expected[0]) && Same(captured[(r + 1) % 3], expected[1]) &&
            Same(captured[(r + 2) % 3], expected[2])) {
            return true;
        }
    }
    return false;
}

// The primitives a solid is expected to emit, built the way immediate mode records them: the
// current normal is attached to each vertex.
struct Primitive {
    GLenum mode;
    std::vector<Vertex> vertices;
};

class Model {
public:
    void Begin(GLenum mode) { m_primitives.push_back({mode, {}}); }
    void Normal(double x, double y, double z) { m_normal = C3DVector(x, y, z); }
    void Vertex3(double x, double y, double z) {
        m_primitives.back().vertices.push_back({C3DVector(x, y, z + m_zOffset), m_normal});
    }
    void SetZOffset(double z) { m_zOffset = z; }

    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    int Count(GLenum mode) const {
        int n = 0;
        for (const Primitive& p : m_primitives) {
            n += p.mode == mode ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<Primitive> m_primitives;
    C3DVector m_normal{0, 0, 1};
    double m_zOffset = 0.0;
};

double Sin(int i, int n) {
    return i % std::abs(n) == 0 ? 0.0 : std::sin(i * kTwoPi / n);
}
double Cos(int i, int n) {
    return i % std::abs(n) == 0 ? 1.0 : std::cos(i * kTwoPi / n);
}

// Cylinder: bottom fan, top fan (samples backwards), one quad strip per band.
void ModelCylinder(Model& m, double radius, double height, int slices, int stacks) {
    const int n = -slices;
    m.Begin(GL_TRIANGLE_FAN);
    m.Normal(0, 0, -1);
    m.Vertex3(0, 0, 0);
    for (int j = 0; j <= slices; ++j) {
        m.Vertex3(Cos(j, n) * radius, Sin(j, n) * radius, 0);
    }
    m.Begin(GL_TRIANGLE_FAN);
    m.Normal(0, 0, 1);
    m.Vertex3(0, 0, height);
    for (int j = slices; j >= 0; --j) {
        m.Vertex3(Cos(j, n) * radius, Sin(j, n) * radius, height);
    }
    for (int i = 0; i < stacks; ++i) {
        const double z0 = height * i / stacks;
        const double z1 = height * (i + 1) / stacks;
        m.Begin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            m.Normal(Cos(j, n), Sin(j, n), 0);
            m.Vertex3(Cos(j, n) * radius, Sin(j, n) * radius, z0);
            m.Vertex3(Cos(j, n) * radius, Sin(j, n) * radius, z1);
        }
    }
}

// Cone: base fan, stacks - 1 bands narrowing upwards, then the tip as separate triangles whose apex
// carries the normal of the sample before it.
void ModelCone(Model& m, double base, double height, int slices, int stacks) {
    const int n = -slices;
    const int bands = stacks <= 0 ? 1 : stacks;
    const double slant = std::hypot(height, base);
    const double radial = base / slant;
    const double axial = height / slant;
    auto radiusAt = [&](int band) { return base - base * band / bands; };
    auto zAt = [&](int band) { return height * band / bands; };
    m.Begin(GL_TRIANGLE_FAN);
    m.Normal(0, 0, -1);
    m.Vertex3(0, 0, 0);
    for (int j = 0; j <= slices; ++j) {
        m.Vertex3(Cos(j, n) * base, Sin(j, n) * base, 0);
    }
    int band = 0;
    for (; band < stacks - 1; ++band) {
        m.Begin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            m.Normal(Cos(j, n) * radial, Sin(j, n) * radial, axial);
            m.Vertex3(Cos(j, n) * radiusAt(band), Sin(j, n) * radiusAt(band), zAt(band));
            m.Vertex3(Cos(j, n) * radiusAt(band + 1), Sin(j, n) * radiusAt(band + 1), zAt(band + 1));
        }
    }
    m.Begin(GL_TRIANGLES);
    for (int j = 0; j < slices; ++j) {
        m.Normal(Cos(j, n) * radial, Sin(j, n) * radial, axial);
        m.Vertex3(Cos(j, n) * radiusAt(band), Sin(j, n) * radiusAt(band), zAt(band));
        m.Vertex3(0, 0, height);
        m.Normal(Cos(j + 1, n) * radial, Sin(j + 1, n) * radial, axial);
        m.Vertex3(Cos(j + 1, n) * radiusAt(band), Sin(j + 1, n) * radiusAt(band), zAt(band));
    }
}

// Sphere: north fan (samples backwards), stacks - 2 strips from north to south with the lower ring
// first in each pair, south fan. Normals are the unit directions of the vertices.
void ModelSphere(Model& m, double radius, int slices, int stacks) {
    const int n = -slices;
    auto ring = [&](GLenum, int j, int k) {
        const double polar = k * kTwoPi / (2 * stacks);
        const C3DVector d(Cos(j, n) * std::sin(polar), Sin(j, n) * std::sin(polar), std::cos(polar));
        m.Normal(d.m_dX, d.m_dY, d.m_dZ);
        m.Vertex3(d.m_dX * radius, d.m_dY * radius, d.m_dZ * radius);
    };
    m.Begin(GL_TRIANGLE_FAN);
    m.Normal(0, 0, 1);
    m.Vertex3(0, 0, radius);
    for (int j = slices; j >= 0; --j) {
        ring(GL_TRIANGLE_FAN, j, 1);
    }
    for (int k = 1; k < stacks - 1; ++k) {
        m.Begin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            ring(GL_QUAD_STRIP, j, k + 1);
            ring(GL_QUAD_STRIP, j, k);
        }
    }
    m.Begin(GL_TRIANGLE_FAN);
    m.Normal(0, 0, -1);
    m.Vertex3(0, 0, -radius);
    for (int j = 0; j <= slices; ++j) {
        ring(GL_TRIANGLE_FAN, j, stacks - 1);
    }
}

// Walks the expected primitives in order against the captured triangles: a fan of m vertices gives
// m - 2 triangles around its first vertex, separate triangles come as they are, each quad of a
// strip (v0 v1 v3 v2) gives two triangles split along either diagonal. Windings must match.
testing::AssertionResult MatchesModel(const std::vector<Triangle>& captured, const Model& model) {
    std::size_t next = 0;
    auto take = [&]() -> const Triangle* { return next < captured.size() ? &captured[next++] : nullptr; };
    for (std::size_t p = 0; p < model.Primitives().size(); ++p) {
        const Primitive& primitive = model.Primitives()[p];
        const std::vector<Vertex>& v = primitive.vertices;
        std::vector<Triangle> expected;
        if (primitive.mode == GL_TRIANGLE_FAN) {
            for (std::size_t i = 1; i + 1 < v.size(); ++i) {
                expected.push_back({v[0], v[i], v[i + 1]});
            }
        } else if (primitive.mode == GL_TRIANGLES) {
            for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
                expected.push_back({v[i], v[i + 1], v[i + 2]});
            }
        }
        for (const Triangle& e : expected) {
            const Triangle* t = take();
            if (t == nullptr || !SameTriangle(*t, e)) {
                return testing::AssertionFailure()
                       << "primitive " << p << " (mode " << primitive.mode << "), triangle " << next - 1
                       << ": expected " << Text(e) << ", got " << (t ? Text(*t) : std::string("nothing"));
            }
        }
        if (primitive.mode == GL_QUAD_STRIP) {
            for (std::size_t i = 0; i + 3 < v.size(); i += 2) {
                const Vertex& a = v[i];
                const Vertex& b = v[i + 1];
                const Vertex& c = v[i + 3];
                const Vertex& d = v[i + 2];
                const Triangle* t1 = take();
                const Triangle* t2 = take();
                const bool ok = t1 && t2 &&
                                ((SameTriangle(*t1, {a, b, c}) && SameTriangle(*t2, {c, d, a})) ||
                                 (SameTriangle(*t1, {c, d, a}) && SameTriangle(*t2, {a, b, c})) ||
                                 (SameTriangle(*t1, {b, c, d}) && SameTriangle(*t2, {d, a, b})) ||
                                 (SameTriangle(*t1, {d, a, b}) && SameTriangle(*t2, {b, c, d})));
                if (!ok) {
                    return testing::AssertionFailure()
                           << "primitive " << p << " (quad strip), quad " << i / 2 << ": expected the quad "
                           << Text(Triangle{a, b, c}) << " + " << Text(d) << ", got "
                           << (t1 ? Text(*t1) : std::string("nothing")) << " and "
                           << (t2 ? Text(*t2) : std::string("nothing"));
                }
            }
        }
    }
    if (next != captured.size()) {
        return testing::AssertionFailure() << captured.size() - next << " triangles more than expected, the first "
                                           << Text(captured[next]);
    }
    return testing::AssertionSuccess();
}

// Properties every closed convex solid has, whatever its tessellation: unit normals pointing away
// from an interior point, and faces wound counter-clockwise seen from outside (the winding agrees
// with the normals).
testing::AssertionResult IsClosedConvexSurface(const std::vector<Triangle>& triangles, std::size_t first,
                                               std::size_t count, const C3DVector& interior) {
    for (std::size_t i = first; i < first + count; ++i) {
        const Triangle& t = triangles[i];
        C3DVector normalSum;
        for (const Vertex& v : t) {
            if (std::fabs(v.normal.Length() - 1.0) > kNormalTolerance) {
                return testing::AssertionFailure() << "triangle " << i << ": normal not of unit length " << Text(t);
            }
            if (v.normal.Dot(v.position - interior) <= 0.0) {
                return testing::AssertionFailure() << "triangle " << i << ": normal points inwards " << Text(t);
            }
            normalSum = normalSum + v.normal;
        }
        const C3DVector face = (t[1].position - t[0].position).Cross(t[2].position - t[0].position);
        if (face.Length() > 1e-6 && face.Dot(normalSum) <= 0.0) {
            return testing::AssertionFailure() << "triangle " << i << ": wound clockwise seen from outside " << Text(t);
        }
    }
    return testing::AssertionSuccess();
}

class C3DUtilityGl : public zentra::test::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        glViewport(0, 0, Gl().Width(), Gl().Height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kBox, kBox, -kBox, kBox, -kBox, kBox);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Texture coordinates are generated (and fed back) only with texturing on: a 1x1 texture.
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        const GLubyte white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glEnable(GL_TEXTURE_2D);
        for (GLenum coordinate : {GL_S, GL_T, GL_R}) {
            glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
        }
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void TearDown() override {
        if (m_texture != 0) {
            glDeleteTextures(1, &m_texture);
        }
        GlContextTest::TearDown();
    }

    // Runs the drawing in feedback mode and returns the triangles GL assembled, in model coordinates.
    std::vector<Triangle> Capture(const std::function<void()>& draw) {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the drawing left a GL error";
        EXPECT_GE(used, 0) << "feedback buffer overflow";

        const double width = Gl().Width();
        const double height = Gl().Height();
        std::vector<Triangle> triangles;
        for (GLint i = 0; i < used;) {
            const GLint token = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
            if (token != GL_POLYGON_TOKEN) {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            const GLint vertices = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
            if (vertices != 3) {
                ADD_FAILURE() << "polygon with " << vertices << " vertices";
                break;
            }
            Triangle t;
            for (Vertex& v : t) {
                const GLfloat* f = &buffer[static_cast<std::size_t>(i)];
                // x, y, z, w in window coordinates, RGBA colour, s, t, r, q.
                v.position = C3DVector((f[0] / width * 2.0 - 1.0) * kBox, (f[1] / height * 2.0 - 1.0) * kBox,
                                       (1.0 - 2.0 * f[2]) * kBox);
                v.normal = C3DVector(f[8], f[9], f[10]);
                i += 12;
            }
            triangles.push_back(t);
        }
        return triangles;
    }

private:
    GLuint m_texture = 0;
};

TEST_F(C3DUtilityGl, SolidsEmitTheirPrimitivesVerticesAndNormals) {
    struct Case {
        std::string name;
        std::function<void()> draw;
        std::function<void(Model&)> model;
        int fans, strips, triangleLists;
        std::size_t triangles;
        // Convex parts: (number of triangles, a point inside; for a cone close enough to the base that
        // it lies below every side plane)
        std::vector<std::pair<std::size_t, C3DVector>> parts;
    };
    const Case cases[] = {
        {"SolidSphere(4, 20, 30) of the test scene", [] { C3DUtility::SolidSphere(4, 20, 30); },
         [](Model& m) { ModelSphere(m, 4, 20, 30); }, 2, 28, 0, 2 * 20 + 28 * 40, {{1160, {0, 0, 0}}}},
        {"SolidSphere(0.3, 10, 10) of the axis indicator", [] { C3DUtility::SolidSphere(0.3, 10, 10); },
         [](Model& m) { ModelSphere(m, 0.3, 10, 10); }, 2, 8, 0, 2 * 10 + 8 * 20, {{180, {0, 0, 0}}}},
        {"SolidSphere(2, 7, 3)", [] { C3DUtility::SolidSphere(2, 7, 3); },
         [](Model& m) { ModelSphere(m, 2, 7, 3); }, 2, 1, 0, 2 * 7 + 14, {{28, {0, 0, 0}}}},
        {"SolidSphere(2, 6, 2): two caps meeting at the equator", [] { C3DUtility::SolidSphere(2, 6, 2); },
         [](Model& m) { ModelSphere(m, 2, 6, 2); }, 2, 0, 0, 12, {{12, {0, 0, 0}}}},
        {"SolidCylinder(1.5, 3, 12, 0): discs only", [] { C3DUtility::SolidCylinder(1.5, 3, 12, 0); },
         [](Model& m) { ModelCylinder(m, 1.5, 3, 12, 0); }, 2, 0, 0, 24, {}},
        {"SolidCylinder(1.5, 3, 12, 3)", [] { C3DUtility::SolidCylinder(1.5, 3, 12, 3); },
         [](Model& m) { ModelCylinder(m, 1.5, 3, 12, 3); }, 2, 3, 0, 24 + 3 * 24, {{96, {0, 0, 1.5}}}},
        {"SolidCylinder(1, 2, 8, 1)", [] { C3DUtility::SolidCylinder(1, 2, 8, 1); },
         [](Model& m) { ModelCylinder(m, 1, 2, 8, 1); }, 2, 1, 0, 16 + 16, {{32, {0, 0, 1}}}},
        {"SolidCone(2, 3, 10, 1): base and tip only", [] { C3DUtility::SolidCone(2, 3, 10, 1); },
         [](Model& m) { ModelCone(m, 2, 3, 10, 1); }, 1, 0, 1, 10 + 10, {{20, {0, 0, 0.75}}}},
        {"SolidCone(2, 4, 10, 2)", [] { C3DUtility::SolidCone(2, 4, 10, 2); },
         [](Model& m) { ModelCone(m, 2, 4, 10, 2); }, 1, 1, 1, 10 + 20 + 10, {{40, {0, 0, 0.5}}}},
        {"SolidCone(1.5, 3, 9, 4)", [] { C3DUtility::SolidCone(1.5, 3, 9, 4); },
         [](Model& m) { ModelCone(m, 1.5, 3, 9, 4); }, 1, 3, 1, 9 + 3 * 18 + 9, {{72, {0, 0, 0.4}}}},
        {"SolidArrow(0.3, 3.125, 0.75, 1.875, 10, 2) of the axis indicator",
         [] { C3DUtility::SolidArrow(0.3, 3.125, 0.75, 1.875, 10, 2); },
         [](Model& m) {
             ModelCylinder(m, 0.3, 3.125, 10, 2);
             m.SetZOffset(static_cast<float>(3.125));
             ModelCone(m, 0.75, 1.875, 10, 2);
         },
         3, 3, 1, (20 + 2 * 20) + (10 + 20 + 10), {{60, {0, 0, 1.5}}, {40, {0, 0, 3.125 + 0.15}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        c.model(model);
        EXPECT_EQ(model.Count(GL_TRIANGLE_FAN), c.fans);
        EXPECT_EQ(model.Count(GL_QUAD_STRIP), c.strips);
        EXPECT_EQ(model.Count(GL_TRIANGLES), c.triangleLists);

        const std::vector<Triangle> triangles = Capture(c.draw);
        EXPECT_EQ(triangles.size(), c.triangles);
        EXPECT_TRUE(MatchesModel(triangles, model));
        std::size_t first = 0;
        for (const auto& [count, interior] : c.parts) {
            ASSERT_LE(first + count, triangles.size());
            EXPECT_TRUE(IsClosedConvexSurface(triangles, first, count, interior));
            first += count;
        }
    }
}

TEST_F(C3DUtilityGl, CylinderSideFacesOutwardsAndDiscsFaceAlongTheAxis) {
    // The disc-only case has no side to make it closed; check its faces on their own.
    const std::vector<Triangle> triangles = Capture([] { C3DUtility::SolidCylinder(1.5, 3, 12, 0); });
    ASSERT_EQ(triangles.size(), 24u);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        const double z = i < 12 ? 0.0 : 3.0;
        const double facing = i < 12 ? -1.0 : 1.0;
        const C3DVector face = (t[1].position - t[0].position).Cross(t[2].position - t[0].position);
        EXPECT_GT(face.m_dZ * facing, 0.0) << "triangle " << i << " " << Text(t);
        for (const Vertex& v : t) {
            EXPECT_NEAR(v.position.m_dZ, z, kPositionTolerance);
            EXPECT_TRUE(Near(v.normal, C3DVector(0, 0, facing), 0.0)) << Text(v);
        }
    }
}

TEST_F(C3DUtilityGl, BackFaceCullingKeepsExactlyTheFacesTowardsTheViewer) {
    // The view looks down -z: with back faces culled, GL keeps the faces whose outside is seen,
    // which for counter-clockwise faces are those turned towards +z.
    const auto draw = [] { C3DUtility::SolidSphere(4, 20, 30); };
    const std::vector<Triangle> all = Capture(draw);
    std::size_t towardsViewer = 0;
    for (const Triangle& t : all) {
        const C3DVector face = (t[1].position - t[0].position).Cross(t[2].position - t[0].position);
        towardsViewer += face.m_dZ > 0.0 ? 1 : 0;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const std::vector<Triangle> kept = Capture(draw);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(kept.size(), towardsViewer);
    EXPECT_EQ(kept.size(), all.size() / 2) << "the sphere's northern half";
    for (const Triangle& t : kept) {
        for (const Vertex& v : t) {
            EXPECT_GE(v.normal.m_dZ, -kNormalTolerance) << Text(t);
        }
    }
}

// The callers compile the solids into display lists. (Mesa's feedback mode loses primitives when
// replaying lists, so the list is checked on rendered pixels.) One white light along the view
// direction: a face turned to the viewer with an outward normal is fully lit.
TEST_F(C3DUtilityGl, DisplayListDrawsTheSameLitPicture) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    const auto scene = [] {
        C3DUtility::SetMaterialColor(1, 0, 0, 1);
        C3DUtility::SolidSphere(4, 20, 30);
        C3DUtility::SetMaterialColor(0, 0, 1, 1);
        glPushMatrix();
        glTranslated(5, 5, 0);
        C3DUtility::SolidArrow(0.3, 1.5, 0.75, 1.0, 10, 2);
        glPopMatrix();
    };
    const int width = Gl().Width();
    const int height = Gl().Height();
    const auto render = [&](const std::function<void()>& draw) {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        glFinish();
        std::vector<GLubyte> pixels(static_cast<std::size_t>(width * height * 4));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<GLubyte> immediate = render(scene);

    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    glNewList(list, GL_COMPILE);
    scene();
    glEndList();
    const std::vector<GLubyte> replayed = render([list] { glCallList(list); });
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const auto pixel = [&](const std::vector<GLubyte>& image, int x, int y) {
        const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
        return std::array<int, 3>{image[at], image[at + 1], image[at + 2]};
    };
    // Centre of the sphere: normal (0, 0, 1), fully lit red. Inward normals would leave it dark.
    EXPECT_EQ(pixel(immediate, width / 2, height / 2), (std::array<int, 3>{255, 0, 0}));
    // Corner: background.
    EXPECT_EQ(pixel(immediate, 2, 2), (std::array<int, 3>{0, 255, 0}));
    // The arrow's bottom disc faces -z, away from the viewer; what is seen at its axis is the lit
    // top of the head's base... here the apex region of the head: blue.
    const std::array<int, 3> arrow = pixel(immediate, width / 2 + width * 5 / 16, height / 2 + height * 5 / 16);
    EXPECT_EQ(arrow[0], 0);
    EXPECT_EQ(arrow[1], 0);
    EXPECT_GT(arrow[2], 128);
    // Rim of the sphere: lit at a grazing angle, darker than the centre.
    const std::array<int, 3> rim = pixel(immediate, width / 2 + static_cast<int>(width * 3.9 / 16), height / 2);
    EXPECT_GT(rim[0], 0);
    EXPECT_LT(rim[0], 200);

    ASSERT_EQ(replayed.size(), immediate.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < immediate.size(); ++i) {
        differing += immediate[i] != replayed[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "the list draws a different picture";
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(C3DUtilityGl, ArrowRestoresTheModelViewMatrix) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.5, -1.25, 2.0);
    glRotated(33.0, 1.0, 2.0, 3.0);
    GLdouble before[16];
    GLint depthBefore = 0;
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

    C3DUtility::SolidArrow(0.3, 3.125, 0.75, 1.875, 10, 2);

    GLdouble after[16];
    GLint depthAfter = 0;
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], before[i]) << "element " << i;
    }
}

TEST_F(C3DUtilityGl, SetMaterialColorSetsColourAndFrontAndBackMaterial) {
    struct Case {
        float r, g, b, a;
    };
    const Case cases[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour (" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")");
        C3DUtility::SetMaterialColor(c.r, c.g, c.b, c.a);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], c.r);
        EXPECT_FLOAT_EQ(colour[1], c.g);
        EXPECT_FLOAT_EQ(colour[2], c.b);
        EXPECT_FLOAT_EQ(colour[3], c.a);
        struct Property {
            GLenum name;
            float factor;
        };
        const Property properties[] = {{GL_AMBIENT, 0.3f}, {GL_DIFFUSE, 1.0f}, {GL_SPECULAR, 0.25f}, {GL_EMISSION, 0.0f}};
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            for (const Property& p : properties) {
                GLfloat value[4] = {-1, -1, -1, -1};
                glGetMaterialfv(face, p.name, value);
                EXPECT_FLOAT_EQ(value[0], p.factor * c.r) << "face " << face << " property " << p.name;
                EXPECT_FLOAT_EQ(value[1], p.factor * c.g) << "face " << face << " property " << p.name;
                EXPECT_FLOAT_EQ(value[2], p.factor * c.b) << "face " << face << " property " << p.name;
                EXPECT_FLOAT_EQ(value[3], c.a) << "face " << face << " property " << p.name;
            }
            GLfloat shininess = -1;
            glGetMaterialfv(face, GL_SHININESS, &shininess);
            EXPECT_FLOAT_EQ(shininess, 100.0f) << "face " << face;
        }
    }
    // The factors as stated for pure red.
    C3DUtility::SetMaterialColor(1, 0, 0, 1);
    GLfloat ambient[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.3f);
}

}  // namespace
