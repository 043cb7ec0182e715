/*
 * Checks that a name is found in a space-separated extension list only as a whole entry: a longer
 * entry that begins or ends with the name does not match, doubled and trailing spaces do not
 * matter, and an empty or null list contains nothing.
 */
#include "platform/ExtensionList.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtensionList, NamesOnlyWholeEntries) {
    const struct {
        const char* list;
        const char* name;
        bool has;
    } cases[] = {
        {"GLX_ARB_a GLX_MESA_query_renderer GLX_EXT_b", "GLX_MESA_query_renderer", true},
        {"GLX_MESA_query_renderer", "GLX_MESA_query_renderer", true},
        {"GLX_ARB_a GLX_MESA_query_renderer", "GLX_MESA_query_renderer", true},
        {"GLX_MESA_query_renderer_extra GLX_ARB_a", "GLX_MESA_query_renderer", false},
        {"X_GLX_MESA_query_renderer", "GLX_MESA_query_renderer", false},
        {"GLX_ARB_a  GL_NVX_gpu_memory_info ", "GL_NVX_gpu_memory_info", true},
        {"", "GLX_ARB_a", false},
        {nullptr, "GLX_ARB_a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list == nullptr ? "(null)" : c.list);
        EXPECT_EQ(zentra::platform::ExtensionListHas(c.list, c.name), c.has);
    }
}

}  // namespace
