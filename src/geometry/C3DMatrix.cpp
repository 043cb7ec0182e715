/*
 * Implements a 4x4 transform whose sixteen elements travel with four flags describing the state of
 * its blocks. Elements enter through the constructors, SetElements or stream loading, and the
 * Classify functions derive the flags from them; products, point mapping and Inverse then branch
 * on the flags instead of testing the elements again. Code that writes m_dElem directly must
 * therefore set or recompute the matching flag before the matrix is used. Inverse has a closed
 * form for an identity block with translation and weight, and otherwise runs Decompose once and
 * solves for four columns.
 */
#include "geometry/C3DMatrix.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// Element of row r, column c in the row-vector reading.
constexpr int At(int r, int c) {
    // At(3, 1) is 13, the y translation.
    return 4 * r + c;
}

}  // namespace

C3DMatrix::C3DMatrix() {
    SetZero();
}

C3DMatrix::C3DMatrix(int nInit) {
    Init(nInit);
}

C3DMatrix::C3DMatrix(const double* pElem) {
    // Must come first: SetElements returns on a null pointer without touching the members, which
    // would otherwise stay uninitialised.
    SetZero();
    SetElements(pElem);
}

C3DMatrix::C3DMatrix(const C3DVector& t) {
    Init(1);
    m_dElem[12] = t.m_dX;
    m_dElem[13] = t.m_dY;
    m_dElem[14] = t.m_dZ;
    // Only the translation row differs from Init(1), so only its flag is recomputed. If all three
    // components are below MAT_TOLERANCE the flag stays MAT_TRANS_NONE, and later operations
    // ignore the row.
    ClassifyTrans();
}

void C3DMatrix::SetZero() {
    for (double& e : m_dElem) {
        e = 0.0;
    }
    m_nLinearType = MAT_LINEAR_ZERO;
    m_nTransType = MAT_TRANS_NONE;
    m_nProjType = MAT_PROJ_NONE;
    m_nWType = MAT_W_ZERO;
}

void C3DMatrix::Init(int nInit) {
    SetZero();
    // The translation and projective flags from SetZero fit the identity as well, so only the
    // other two change.
    if (nInit == 1) {
        m_dElem[0] = m_dElem[5] = m_dElem[10] = m_dElem[15] = 1.0;
        m_nLinearType = MAT_LINEAR_IDENTITY;
        m_nWType = MAT_W_ONE;
    }
}

void C3DMatrix::SetElements(const double* pElem) {
    if (pElem == nullptr) {
        return;
    }
    for (int i = 0; i < 16; ++i) {
        m_dElem[i] = pElem[i];
    }
    Classify();
}

void C3DMatrix::Classify() {
    ClassifyLinear();
    ClassifyTrans();
    ClassifyProj();
    ClassifyW();
}

void C3DMatrix::ClassifyLinear() {
    const double* e = m_dElem;
    // Set up front so that each early return below leaves the block marked general.
    m_nLinearType = MAT_LINEAR_GENERAL;
    int candidate;
    // e[0] alone picks the candidate, which the rest of the block must confirm: diag(0, 1, 1) and
    // diag(1, 1, 2) both end as general. The negated comparisons also send a NaN to general,
    // because NaN < tolerance is false.
    if (std::fabs(e[0]) < MAT_TOLERANCE) {
        if (!(std::fabs(e[5]) < MAT_TOLERANCE && std::fabs(e[10]) < MAT_TOLERANCE)) {
            return;
        }
        candidate = MAT_LINEAR_ZERO;
    } else {
        if (!(std::fabs(e[0] - 1.0) < MAT_TOLERANCE && std::fabs(e[5] - 1.0) < MAT_TOLERANCE &&
              std::fabs(e[10] - 1.0) < MAT_TOLERANCE)) {
            return;
        }
        candidate = MAT_LINEAR_IDENTITY;
    }
    // The off-diagonal elements must vanish for either candidate. The elements themselves are not
    // rounded; only the flag records the match.
    for (int i : {1, 2, 4, 6, 8, 9}) {
        if (!(std::fabs(e[i]) < MAT_TOLERANCE)) {
            return;
        }
    }
    m_nLinearType = candidate;
}

void C3DMatrix::ClassifyTrans() {
    const double* e = m_dElem;
    const bool none = std::fabs(e[12]) < MAT_TOLERANCE && std::fabs(e[13]) < MAT_TOLERANCE &&
                      std::fabs(e[14]) < MAT_TOLERANCE;
    m_nTransType = none ? MAT_TRANS_NONE : MAT_TRANS_PRESENT;
}

void C3DMatrix::ClassifyProj() {
    const double* e = m_dElem;
    // Even 1e-300 counts as projective here, after which Transform returns points unchanged and
    // Inverse goes through the elimination.
    const bool none = e[3] == 0.0 && e[7] == 0.0 && e[11] == 0.0;
    m_nProjType = none ? MAT_PROJ_NONE : MAT_PROJ_PRESENT;
}

void C3DMatrix::ClassifyW() {
    const double w = m_dElem[15];
    // Compared exactly because a MAT_W_OTHER weight is used as a divisor: 1e-12 is still divided
    // by, and only a true 0 is kept out.
    if (w == 0.0) {
        m_nWType = MAT_W_ZERO;
    } else if (std::fabs(w - 1.0) < MAT_TOLERANCE) {
        m_nWType = MAT_W_ONE;
    } else {
        m_nWType = MAT_W_OTHER;
    }
}

C3DMatrix C3DMatrix::operator*(const C3DMatrix& o) const {
    const double* s = m_dElem;
    const double* oe = o.m_dElem;
    C3DMatrix r;  // the zero matrix
    double* re = r.m_dElem;

    const bool sIdentity = m_nLinearType == MAT_LINEAR_IDENTITY;
    const bool oIdentity = o.m_nLinearType == MAT_LINEAR_IDENTITY;
    const bool sZero = m_nLinearType == MAT_LINEAR_ZERO;
    const bool oZero = o.m_nLinearType == MAT_LINEAR_ZERO;
    const bool sProj = m_nProjType == MAT_PROJ_PRESENT;
    const bool oProj = o.m_nProjType == MAT_PROJ_PRESENT;
    const bool sTrans = m_nTransType == MAT_TRANS_PRESENT;
    const bool oTrans = o.m_nTransType == MAT_TRANS_PRESENT;
    // The projective column of S meets the translation row of O in the upper block.
    const bool projMeetsTrans = sProj && oTrans;

    // Upper 3x3 block.
    if (!sZero && !oZero) {
        if (sIdentity || oIdentity) {
            if (sIdentity && oIdentity) {
                // Writes exact ones, so deviations within the tolerance do not build up over a
                // chain of products.
                re[0] = re[5] = re[10] = 1.0;
                r.m_nLinearType = MAT_LINEAR_IDENTITY;
            } else {
                const C3DMatrix& general = sIdentity ? o : *this;
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 3; ++col) {
                        re[At(row, col)] = general.m_dElem[At(row, col)];
                    }
                }
                // Neither block is zero and they are not both identities, so the copied one is
                // general and its flag can be taken over untested.
                r.m_nLinearType = general.m_nLinearType;
            }
            if (projMeetsTrans) {
                for (int row = 0; row < 3; ++row) {
                    for (int col = 0; col < 3; ++col) {
                        re[At(row, col)] += s[At(row, 3)] * oe[At(3, col)];
                    }
                }
                // The added term can change the kind of block, so the flag set above no longer
                // counts.
                r.ClassifyLinear();
            }
        } else {
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    double sum = s[At(row, 0)] * oe[At(0, col)] + s[At(row, 1)] * oe[At(1, col)] +
                                 s[At(row, 2)] * oe[At(2, col)];
                    if (projMeetsTrans) {
                        sum += s[At(row, 3)] * oe[At(3, col)];
                    }
                    re[At(row, col)] = sum;
                }
            }
            // Two general blocks can multiply to a special one: diag(2, 2, 2) times diag(0.5, 0.5,
            // 0.5) is the identity.
            r.ClassifyLinear();
        }
    } else if (projMeetsTrans) {
        // One linear block is zero, so the column-by-row term is all that remains of the upper
        // block.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                re[At(row, col)] = s[At(row, 3)] * oe[At(3, col)];
            }
        }
        r.ClassifyLinear();
    }

    const bool oWZero = o.m_nWType == MAT_W_ZERO;
    const bool oWOne = o.m_nWType == MAT_W_ONE;
    const bool sWZero = m_nWType == MAT_W_ZERO;
    const bool sWOne = m_nWType == MAT_W_ONE;

    // Projective column R[row][3].
    if (!sZero && oProj) {
        if (sIdentity) {
            for (int row = 0; row < 3; ++row) {
                re[At(row, 3)] = oe[At(row, 3)];
            }
            // The column is copied unchanged, so its flag still holds unless the weighted term
            // below is added.
            r.m_nProjType = o.m_nProjType;
        } else {
            for (int row = 0; row < 3; ++row) {
                re[At(row, 3)] = s[At(row, 0)] * oe[At(0, 3)] + s[At(row, 1)] * oe[At(1, 3)] +
                                 s[At(row, 2)] * oe[At(2, 3)];
            }
        }
        if (sProj && !oWZero) {
            for (int row = 0; row < 3; ++row) {
                re[At(row, 3)] += oWOne ? s[At(row, 3)] : s[At(row, 3)] * oe[15];
            }
            // The two terms can cancel to exactly 0, so the flag has to be tested again.
            r.ClassifyProj();
        } else if (!sIdentity) {
            // A general block can map a non-zero column to zero; after an identity block the flag
            // copied above stands.
            r.ClassifyProj();
        }
    } else if (sProj && !oWZero) {
        for (int row = 0; row < 3; ++row) {
            re[At(row, 3)] = oWOne ? s[At(row, 3)] : s[At(row, 3)] * oe[15];
        }
        r.m_nProjType = oWOne ? m_nProjType : MAT_PROJ_PRESENT;
    }

    // Translation row R[3][col].
    if (sTrans && !oZero) {
        // Example: S translates by (1, 0, 0), O scales by 2 and translates by (0, 5, 0), all
        // weights 1. The row becomes (2, 0, 0) here and (2, 5, 0) after O's translation is added,
        // which is where the origin ends up.
        if (oIdentity) {
            for (int col = 0; col < 3; ++col) {
                re[At(3, col)] = s[At(3, col)];
            }
            r.m_nTransType = m_nTransType;
        } else {
            for (int col = 0; col < 3; ++col) {
                re[At(3, col)] = s[At(3, 0)] * oe[At(0, col)] + s[At(3, 1)] * oe[At(1, col)] +
                                 s[At(3, 2)] * oe[At(2, col)];
            }
        }
        if (!sWZero && oTrans) {
            for (int col = 0; col < 3; ++col) {
                re[At(3, col)] += sWOne ? oe[At(3, col)] : s[15] * oe[At(3, col)];
            }
            r.ClassifyTrans();
        } else if (!oIdentity) {
            // A general block can shrink the translation below the tolerance, so the flag is not
            // carried over from S.
            r.ClassifyTrans();
        }
    } else if (!sWZero && oTrans) {
        // Reached when S has no translation or O's linear block is zero, so O's own row, scaled by
        // S's weight, is the whole result.
        for (int col = 0; col < 3; ++col) {
            re[At(3, col)] = sWOne ? oe[At(3, col)] : s[15] * oe[At(3, col)];
        }
        r.m_nTransType = sWOne ? o.m_nTransType : MAT_TRANS_PRESENT;
    }

    // Homogeneous weight R[15].
    if (sTrans && oProj) {
        double w = s[12] * oe[3] + s[13] * oe[7] + s[14] * oe[11];
        if (!sWZero && !oWZero) {
            w += sWOne ? oe[15] : (oWOne ? s[15] : s[15] * oe[15]);
        }
        re[15] = w;
        // If either weight is zero and there is no such sum, r keeps the 0 and MAT_W_ZERO it was
        // constructed with.
        r.ClassifyW();
    } else if (!sWZero && !oWZero) {
        if (sWOne) {
            re[15] = oe[15];
            r.m_nWType = o.m_nWType;
        } else if (oWOne) {
            re[15] = s[15];
            r.m_nWType = m_nWType;
        } else {
            re[15] = s[15] * oe[15];
            r.ClassifyW();
        }
    }
    return r;
}

C3DMatrix& C3DMatrix::operator*=(const C3DMatrix& o) {
    *this = *this * o;
    // operator* builds its result in a separate matrix before the assignment, so m *= m works.
    return *this;
}

C3DVector C3DMatrix::Transform(const C3DVector& p) const {
    if (m_nWType == MAT_W_ZERO || m_nProjType == MAT_PROJ_PRESENT) {
        return p;
    }
    const double* e = m_dElem;
    const bool translates = m_nTransType == MAT_TRANS_PRESENT;
    C3DVector q;
    // IsZero uses the vector tolerance of 1e-6, so a shorter point is treated as the origin and
    // lands exactly on the translation.
    if (p.IsZero() || m_nLinearType == MAT_LINEAR_ZERO) {
        if (translates) {
            q = C3DVector(e[12], e[13], e[14]);
        }
    } else {
        const double x = p.m_dX;
        const double y = p.m_dY;
        const double z = p.m_dZ;
        if (m_nLinearType == MAT_LINEAR_IDENTITY) {
            // Still multiplies by the stored diagonal, which may differ from 1 by less than
            // MAT_TOLERANCE; only the off-diagonal elements are ignored.
            q = C3DVector(x * e[0], y * e[5], z * e[10]);
        } else {
            q = C3DVector(x * e[0] + y * e[4] + z * e[8], x * e[1] + y * e[5] + z * e[9],
                          x * e[2] + y * e[6] + z * e[10]);
        }
        if (translates) {
            q.m_dX += e[12];
            q.m_dY += e[13];
            q.m_dZ += e[14];
        }
    }
    // The division comes last because it applies to the translation too: with identity block,
    // translation (4, 0, 0) and weight 2, the point (2, 0, 0) maps to (2 + 4) / 2 = 3 on x.
    if (m_nWType == MAT_W_OTHER) {
        q /= e[15];
    }
    return q;
}

void C3DMatrix::TransformInPlace(C3DVector& p) const {
    if (m_nWType == MAT_W_ZERO || m_nProjType == MAT_PROJ_PRESENT) {
        return;
    }
    const double* e = m_dElem;
    // An identity block needs no branch: p simply keeps its components.
    if (m_nLinearType == MAT_LINEAR_ZERO) {
        p = C3DVector();
    } else if (m_nLinearType == MAT_LINEAR_GENERAL) {
        const double in[3] = {p.m_dX, p.m_dY, p.m_dZ};
        double out[3] = {0.0, 0.0, 0.0};
        // Row k is the image of axis k, so the result is a sum of rows weighted by the components.
        // For (0, 0, 2) only e[8], e[9] and e[10] are read.
        for (int k = 0; k < 3; ++k) {
            if (in[k] == 0.0) {
                continue;  // contributes nothing
            }
            for (int c = 0; c < 3; ++c) {
                out[c] += in[k] * e[At(k, c)];
            }
        }
        p = C3DVector(out[0], out[1], out[2]);
    }
    if (m_nTransType == MAT_TRANS_PRESENT) {
        p.m_dX += e[12];
        p.m_dY += e[13];
        p.m_dZ += e[14];
    }
    if (m_nWType == MAT_W_OTHER) {
        p /= e[15];
    }
}

// Rows are never moved in memory: perm[k] names the row that serves as pivot row k, and callers
// must index a through perm afterwards.
double C3DMatrix::Decompose(double a[4][4], int perm[4], bool* singular) {
    *singular = false;
    double scale[4];
    for (int i = 0; i < 4; ++i) {
        perm[i] = i;
        double largest = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double v = std::fabs(a[i][j]);
            if (v > largest) {
                largest = v;
            }
        }
        if (largest == 0.0) {
            *singular = true;
            return 0.0;
        }
        // Scaling by the row's largest element makes pivot candidates comparable. Of two rows with
        // largest elements 1000 and 1 that both start with 1, the second wins, 1 against 0.001.
        scale[i] = 1.0 / largest;
    }

    double det = 1.0;
    for (int k = 0; k < 4; ++k) {
        int best = k;
        double bestValue = std::fabs(a[perm[k]][k]) * scale[perm[k]];
        for (int i = k + 1; i < 4; ++i) {
            const double v = std::fabs(a[perm[i]][k]) * scale[perm[i]];
            // The strict comparison keeps the earlier row on a tie.
            if (v > bestValue) {
                bestValue = v;
                best = i;
            }
        }
        if (best != k) {
            const int t = perm[k];
            perm[k] = perm[best];
            perm[best] = t;
            // Each exchange of two rows flips the sign of the determinant.
            det = -det;
        }
        const double* pivotRow = a[perm[k]];
        const double pivot = pivotRow[k];
        det *= pivot;
        // Must precede the division by pivot below. On this return the elimination is incomplete,
        // so a and perm are not usable for solving.
        if (pivot == 0.0) {
            *singular = true;
            return 0.0;
        }
        for (int i = k + 1; i < 4; ++i) {
            double* row = a[perm[i]];
            const double m = row[k] / pivot;
            // The multiplier takes the place of the eliminated element; Inverse reads it back in
            // its forward substitution.
            row[k] = m;
            for (int j = k + 1; j < 4; ++j) {
                row[j] -= m * pivotRow[j];
            }
        }
    }
    return det;
}

C3DMatrix C3DMatrix::Inverse() const {
    const double* e = m_dElem;
    // Closed form: the translation becomes -t / w and the weight 1 / w. For t = (4, 0, 0) and w =
    // 2 that gives (-2, 0, 0) and 0.5, which undoes x -> (x + 4) / 2.
    if (m_nLinearType == MAT_LINEAR_IDENTITY && m_nProjType == MAT_PROJ_NONE && m_nWType != MAT_W_ZERO) {
        C3DMatrix r(1);
        if (m_nTransType == MAT_TRANS_PRESENT) {
            r.m_dElem[12] = -e[12];
            r.m_dElem[13] = -e[13];
            r.m_dElem[14] = -e[14];
            r.m_nTransType = MAT_TRANS_PRESENT;
        }
        if (m_nWType == MAT_W_OTHER) {
            for (int i = 12; i < 16; ++i) {
                r.m_dElem[i] /= e[15];
            }
            r.m_nWType = MAT_W_OTHER;
        }
        return r;
    }

    // Row i of the working copy is (e[i], e[i+4], e[i+8], e[i+12]): OpenGL's column-vector reading.
    double a[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = e[i + 4 * j];
        }
    }
    int perm[4];
    bool singular = false;
    Decompose(a, perm, &singular);
    // Only a zero row or a zero pivot make the matrix singular; a determinant that underflows to 0
    // for a tiny but regular matrix still inverts.
    C3DMatrix r;
    if (singular) {
        return r;
    }

    // Each pass solves for one column of the inverse against a unit vector, reusing the single
    // decomposition.
    for (int col = 0; col < 4; ++col) {
        // Forward substitution through the stored multipliers, in pivot order.
        double y[4];
        for (int k = 0; k < 4; ++k) {
            const double* row = a[perm[k]];
            // The right-hand side has to follow the row exchanges, hence perm[k] and not k is
            // compared with col.
            double v = perm[k] == col ? 1.0 : 0.0;
            for (int j = 0; j < k; ++j) {
                v -= row[j] * y[j];
            }
            y[k] = v;
        }
        // Back substitution dividing by the pivots.
        double x[4];
        for (int k = 3; k >= 0; --k) {
            const double* row = a[perm[k]];
            double v = y[k];
            for (int j = k + 1; j < 4; ++j) {
                v -= row[j] * x[j];
            }
            // The divisor is a pivot, which Decompose has found to be non-zero.
            x[k] = v / row[k];
        }
        for (int i = 0; i < 4; ++i) {
            // Written back in the same column order the working copy was read in, so no
            // transposition is left over.
            r.m_dElem[i + 4 * col] = x[i];
        }
    }
    // The elements were written directly, so all four flags still describe the zero matrix until
    // this call.
    r.Classify();
    return r;
}

// The flags are not stored, because loading derives them again from the elements.
bool C3DMatrix::Serialize(std::ostream& out) const {
    unsigned char bytes[16 * 8];
    for (int i = 0; i < 16; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &m_dElem[i], sizeof bits);
        for (int b = 0; b < 8; ++b) {
            // Shifting fixes the byte order whatever the host uses: 1.0 is written as six zero
            // bytes, then F0 and 3F.
            bytes[8 * i + b] = static_cast<unsigned char>(bits >> (8 * b));
        }
    }
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return static_cast<bool>(out);
}

bool C3DMatrix::Serialize(std::istream& in) {
    unsigned char bytes[16 * 8];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (!in || in.gcount() != static_cast<std::streamsize>(sizeof bytes)) {
        return false;
    }
    // Decoding goes to a local array and reaches the matrix only after the full 128 bytes were
    // read, which keeps a failed load from altering it.
    double elements[16];
    for (int i = 0; i < 16; ++i) {
        std::uint64_t bits = 0;
        for (int b = 0; b < 8; ++b) {
            bits |= static_cast<std::uint64_t>(bytes[8 * i + b]) << (8 * b);
        }
        std::memcpy(&elements[i], &bits, sizeof bits);
    }
    SetElements(elements);
    return true;
}

C3DVector operator*(const C3DVector& p, const C3DMatrix& m) {
    return m.Transform(p);
}

C3DVector& operator*=(C3DVector& p, const C3DMatrix& m) {
    m.TransformInPlace(p);
    return p;
}
