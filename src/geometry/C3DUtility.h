#pragma once

#include <memory>

// Closed solids with lighting normals, drawn through OpenGL immediate mode into the current context
// (usually while the caller compiles a display list), and a material set from one colour.
//
// Every solid is drawn in its own local frame: the axis of symmetry is the z axis; cylinder, cone
// and arrow stand on z = 0 and extend towards +z; the sphere is centred at the origin. Samples
// around the axis start at +x. Faces are counter-clockwise seen from outside, normals have unit
// length. No OpenGL state is changed apart from what each function notes.
class C3DUtility {
public:
    virtual ~C3DUtility() = default;
    C3DUtility() = delete;

    // Sphere of the given radius: `slices` samples around the z axis, `stacks` bands from pole to
    // pole (two triangle fans at the poles and stacks - 2 quad strips).
    static void SolidSphere(double radius, int slices, int stacks);
    // Cylinder from z = 0 to z = height: bottom and top discs as triangle fans, `stacks` quad strips
    // along z (none when stacks <= 0).
    static void SolidCylinder(double radius, double height, int slices, int stacks);
    // Cone with its base on z = 0 and its apex at (0, 0, height): base fan, stacks - 1 quad strips,
    // then the tip as separate triangles.
    static void SolidCone(double baseRadius, double height, int slices, int stacks);
    // Cylinder (shaft) along +z with a cone (head) on its end; the head is drawn translated by
    // shaftLength with glPushMatrix/glPopMatrix, so the current matrix is restored.
    static void SolidArrow(double shaftRadius, double shaftLength, double headRadius, double headLength,
                           int slices, int stacks);
    // Current colour (r, g, b, a) and the front-and-back material: ambient 0.3, diffuse 1.0,
    // specular 0.25 times the colour, no emission, shininess 100; every alpha is a.
    static void SetMaterialColor(float red, float green, float blue, float alpha);

    // Sine and cosine tables of |n| + 1 entries for the angular step 2*pi / n (n = 0 taken as 1; a
    // negative n runs clockwise seen from +z). Entry |n| repeats entry 0. Returns false, with both
    // tables released, when they cannot be allocated.
    static bool MakeCircleTable(std::unique_ptr<double[]>& sint, std::unique_ptr<double[]>& cost, int n);
};
