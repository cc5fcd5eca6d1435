// The lookup tables, in double precision as the show was built with.
#include "gfx/tables.h"

#include <cmath>

int32_t rowOffsetTable[200];
int32_t sinTable45[256];
int32_t cosTable50[256];
int32_t sinTable64[256];
int32_t cosTable80[256];
TexturedTriangle quadTriangleA;
TexturedTriangle quadTriangleB;

namespace {

// The angle of table index i in radians; 3.14159265 is the show's own constant, not the full pi.
double tableAngle(int i) {
    return (i * 3.14159265) * 0.0078125;
}

}  // namespace

void buildScreenTables() {
    for (int i = 0; i < 200; ++i) rowOffsetTable[i] = i * 320;
    for (int i = 0; i < 256; ++i) {
        double a = tableAngle(i);
        sinTable45[i] = static_cast<int32_t>(std::sin(a) * 45.0);  // truncation toward zero
        cosTable50[i] = static_cast<int32_t>(std::cos(a) * 50.0);
    }
    quadTriangleA.texU0 = 0, quadTriangleA.texV0 = 0;
    quadTriangleA.texU1 = 255, quadTriangleA.texV1 = 0;
    quadTriangleA.texU2 = 255, quadTriangleA.texV2 = 239;
    quadTriangleB.texU0 = 0, quadTriangleB.texV0 = 0;
    quadTriangleB.texU1 = 255, quadTriangleB.texV1 = 239;
    quadTriangleB.texU2 = 0, quadTriangleB.texV2 = 239;
}

void buildKaleidoscopeTables() {
    for (int i = 0; i < 256; ++i) {
        double a = tableAngle(i);
        sinTable64[i] = static_cast<int32_t>(std::sin(a) * 64.0);
        cosTable80[i] = static_cast<int32_t>(std::cos(a) * 80.0);
    }
}
