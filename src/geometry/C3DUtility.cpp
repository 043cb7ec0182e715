/*
 * Draws closed solids by sending vertices and normals to OpenGL, and sets a matching material. The
 * solids take their ring samples from MakeCircleTable, scale them by a radius and join
 * neighbouring rings with strips, closing the ends with fans or triangles. They ask for a table
 * with a negative count, so rising indices run clockwise seen from +z, and the loop direction of
 * each part is chosen to suit. SolidArrow only combines the cylinder and the cone. Tables are
 * built before the first glBegin, so a failed allocation returns with nothing drawn.
 */
#include "geometry/C3DUtility.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

bool C3DUtility::MakeCircleTable(std::unique_ptr<double[]>& sint, std::unique_ptr<double[]>& cost, int n) {
    // |n| computed in 64 bits so that the most negative int has a size too.
    const long long size = std::llabs(static_cast<long long>(n));
    const double step = kTwoPi / (n == 0 ? 1 : n);

    // The nothrow form yields null instead of an exception, so failure can be reported through the
    // return value.
    sint.reset(new (std::nothrow) double[size + 1]());
    cost.reset(new (std::nothrow) double[size + 1]());
    if (!sint || !cost) {
        // One of the two may have succeeded, so both are released to leave a uniform state.
        sint.reset();
        cost.reset();
        return false;
    }

    sint[0] = 0.0;
    cost[0] = 1.0;
    for (long long i = 1; i < size; ++i) {
        sint[i] = std::sin(static_cast<double>(i) * step);
        cost[i] = std::cos(static_cast<double>(i) * step);
    }
    // Copied instead of computed, because sin of the rounded 2*pi is not exactly 0 and the seam of
    // a ring would not close on identical vertices. For n = 0 this is entry 0 itself.
    sint[size] = sint[0];
    cost[size] = cost[0];
    return true;
}

void C3DUtility::SolidCylinder(double radius, double height, int slices, int stacks) {
    const double zStep = height / (stacks <= 0 ? 1 : stacks);
    std::unique_ptr<double[]> s;
    std::unique_ptr<double[]> c;
    if (!MakeCircleTable(s, c, -slices)) {
        return;
    }

    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, 0.0);
    // Rising j runs clockwise seen from +z, which is counter-clockwise seen from below, where this
    // disc faces.
    for (int j = 0; j <= slices; ++j) {
        glVertex3d(c[j] * radius, s[j] * radius, 0.0);
    }
    glEnd();

    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, height);
    // The top disc faces +z, so the same samples are walked backwards.
    for (int j = slices; j >= 0; --j) {
        glVertex3d(c[j] * radius, s[j] * radius, height);
    }
    glEnd();

    double z0 = 0.0;
    double z1 = zStep;
    for (int i = 1; i <= stacks; ++i) {
        if (i == stacks) {
            z1 = height;  // the last band ends exactly on the top disc
        }
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            glNormal3d(c[j], s[j], 0.0);
            glVertex3d(c[j] * radius, s[j] * radius, z0);
            glVertex3d(c[j] * radius, s[j] * radius, z1);
        }
        glEnd();
        z0 = z1;
        // Repeated addition gathers rounding error: ten steps of 0.1 sum to slightly less than 1,
        // hence the fixed end for the last band.
        z1 += zStep;
    }
}

void C3DUtility::SolidCone(double baseRadius, double height, int slices, int stacks) {
    const int bands = stacks <= 0 ? 1 : stacks;
    const double zStep = height / bands;
    const double rStep = baseRadius / bands;
    // Side normal: radial part B / L, axial part H / L.
    const double slant = std::sqrt(height * height + baseRadius * baseRadius);
    const double cosn = height / slant;
    const double sinn = baseRadius / slant;
    std::unique_ptr<double[]> s;
    std::unique_ptr<double[]> c;
    if (!MakeCircleTable(s, c, -slices)) {
        return;
    }

    double z0 = 0.0;
    double z1 = zStep;
    double r0 = baseRadius;
    // Radius and height step together. With radius 3, height 6 and 3 stacks, the rings have radii
    // 3, 2 and 1 at z = 0, 2 and 4, and the tip spans 4 to 6.
    double r1 = baseRadius - rStep;

    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, 0.0);
    for (int j = 0; j <= slices; ++j) {
        glVertex3d(c[j] * r0, s[j] * r0, 0.0);
    }
    glEnd();

    // Stops one band early because the last one is the tip. With stacks of 1 or less no strip is
    // drawn and the tip covers the whole side.
    for (int i = 0; i < stacks - 1; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            glNormal3d(c[j] * sinn, s[j] * sinn, cosn);
            glVertex3d(c[j] * r0, s[j] * r0, z0);
            glVertex3d(c[j] * r1, s[j] * r1, z1);
        }
        glEnd();
        z0 = z1;
        z1 += zStep;
        r0 = r1;
        r1 -= rStep;
    }

    // The tip: each triangle's apex takes the normal of its first sample, so the apex is lit like
    // the side below it instead of with one averaged normal.
    glBegin(GL_TRIANGLES);
    glNormal3d(c[0] * sinn, s[0] * sinn, cosn);
    // The normal set for sample j + 1 stays current into the next pass, where it serves that
    // triangle's first vertex and apex. The call before the loop supplies it for the first
    // triangle.
    for (int j = 0; j < slices; ++j) {
        glVertex3d(c[j] * r0, s[j] * r0, z0);
        glVertex3d(0.0, 0.0, height);
        glNormal3d(c[j + 1] * sinn, s[j + 1] * sinn, cosn);
        glVertex3d(c[j + 1] * r0, s[j + 1] * r0, z0);
    }
    glEnd();
}

void C3DUtility::SolidSphere(double radius, int slices, int stacks) {
    std::unique_ptr<double[]> s1;
    std::unique_ptr<double[]> c1;
    std::unique_ptr<double[]> s2;
    std::unique_ptr<double[]> c2;
    // A full circle of 2 * stacks steps gives pi / stacks per step, so indices 0 to stacks run
    // from the north pole to the south pole. For 4 stacks, ring 1 lies at 45 degrees.
    if (!MakeCircleTable(s1, c1, -slices) || !MakeCircleTable(s2, c2, 2 * stacks)) {
        return;
    }

    // With stacks = 0 the second table has a single entry, so index 1 would be out of range.
    const int k = stacks > 0 ? 1 : 0;
    double z0 = 0.0;
    double r0 = 0.0;
    double z1 = c2[k];
    double r1 = s2[k];

    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, radius);
    for (int j = slices; j >= 0; --j) {
        // Radius and z come from the sine and cosine of one angle, so the unscaled position is
        // already the unit normal.
        glNormal3d(c1[j] * r1, s1[j] * r1, z1);
        glVertex3d(c1[j] * r1 * radius, s1[j] * r1 * radius, z1 * radius);
    }
    glEnd();

    for (int i = 1; i < stacks - 1; ++i) {
        z0 = z1;
        r0 = r1;
        z1 = c2[i + 1];
        r1 = s2[i + 1];
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            // The lower ring goes first at each sample; swapping the pair would turn the faces
            // inward.
            glNormal3d(c1[j] * r1, s1[j] * r1, z1);
            glVertex3d(c1[j] * r1 * radius, s1[j] * r1 * radius, z1 * radius);
            glNormal3d(c1[j] * r0, s1[j] * r0, z0);
            glVertex3d(c1[j] * r0 * radius, s1[j] * r0 * radius, z0 * radius);
        }
        glEnd();
    }

    // Takes the last ring reached, which for 2 stacks is the equator already used by the north
    // fan.
    z0 = z1;
    r0 = r1;
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, -radius);
    for (int j = 0; j <= slices; ++j) {
        glNormal3d(c1[j] * r0, s1[j] * r0, z0);
        glVertex3d(c1[j] * r0 * radius, s1[j] * r0 * radius, z0 * radius);
    }
    glEnd();
}

void C3DUtility::SolidArrow(double shaftRadius, double shaftLength, double headRadius, double headLength,
                            int slices, int stacks) {
    SolidCylinder(shaftRadius, shaftLength, slices, stacks);
    // The matrix mode is not set here, so the push and translation act on whichever stack is
    // current.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, static_cast<float>(shaftLength));
    SolidCone(headRadius, headLength, slices, stacks);
    glPopMatrix();
}

void C3DUtility::SetMaterialColor(float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
    // A red of 0.8 gives 0.24 ambient and 0.2 specular, while alpha is passed on unscaled.
    const GLfloat ambient[4] = {0.3f * red, 0.3f * green, 0.3f * blue, alpha};
    const GLfloat diffuse[4] = {1.0f * red, 1.0f * green, 1.0f * blue, alpha};
    const GLfloat specular[4] = {0.25f * red, 0.25f * green, 0.25f * blue, alpha};
    const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
}
