-- Tests of the LuaJIT binding: luajit test_zentil.lua LUA_DIR SOURCE_DIR WORK_DIR
-- LUA_DIR holds zentil.lua and its generated zentil_cdef.lua; ZENTIL_LIBRARY
-- names the library. Prints each failure, then "N passed, N failed"; exits 1
-- when any failed.
local lua_dir, source_dir, work = arg[1], arg[2], arg[3]
package.path = lua_dir .. "/?.lua;" .. package.path
local ffi = require("ffi")
local zentil = require("zentil")
local C = zentil.C

os.execute("rm -rf '" .. work .. "' && mkdir -p '" .. work .. "'")

ffi.cdef [[
uint32_t GetGuiResources(void *process, uint32_t flags);
void *GetCurrentProcess(void);
]]
local function gdi_objects()
  collectgarbage()
  collectgarbage()
  return C.GetGuiResources(C.GetCurrentProcess(), 0)
end

-- pxlDrawTextUTF8 keeps its mask between calls, made on its first call: a
-- line drawn here makes it before the first test counts objects.
do
  local s = C.pxlNew(64, 32)
  C.pxlDrawTextUTF8(s, "Ag", -16, 0, 0, 255, 255, 255)
  C.pxlDelete(s)
end

local passed, failed = 0, 0
local function test(name, body)
  local before = gdi_objects()
  local ok, err = xpcall(body, debug.traceback)
  -- Every test leaves the library's state and the live GDI objects as it found them.
  C.tmlDeleteMapData()
  C.tmlSetMapViewSize(10, 8)
  zentil.set_font()
  if ok and gdi_objects() ~= before then
    ok, err = false, "the test changed the number of live GDI objects"
  end
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    print("FAIL " .. name .. ": " .. tostring(err))
  end
end

local function eq(got, want, what)
  if got ~= want then
    error(("%s: got %s, want %s"):format(what or "value", tostring(got), tostring(want)), 2)
  end
end

local function raises(pattern, body, ...)
  local ok, err = pcall(body, ...)
  if ok then error("no error, want one matching " .. pattern, 2) end
  if not tostring(err):find(pattern, 1, true) then
    error(("error %q does not hold %q"):format(tostring(err), pattern), 2)
  end
end

local function read(path)
  local f = assert(io.open(path, "rb"))
  local data = f:read("*a")
  f:close()
  return data
end

local function write(path, data)
  local f = assert(io.open(path, "wb"))
  f:write(data)
  f:close()
end

-- The pixel at (x, y) as "B G R A".
local function pixel(s, x, y)
  local p = s:pixels() + (y * s:width() + x) * 4
  return ("%d %d %d %d"):format(p[0], p[1], p[2], p[3])
end

-- Runs command in the shell: whether it exited 0, and its output.
local function shell(command)
  local pipe = io.popen("(" .. command .. ") 2>&1; echo \"exit $?\"")
  local out = pipe:read("*a")
  pipe:close()
  local status = out:match("exit (%d+)\n$")
  return status == "0", out:gsub("exit %d+\n$", "")
end

-- ---------------------------------------------------------------------------

test("every export of the definition file is declared, in the header's order", function()
  local names = {}
  for name in read(source_dir .. "/zentil.def"):gmatch("\n  (%w+)") do names[#names + 1] = name end
  eq(#zentil.exports, #names, "number of exports")
  local declared = {}
  for _, name in ipairs(zentil.exports) do declared[name] = true end
  for _, name in ipairs(names) do
    assert(declared[name], name .. " is not declared")
    assert(pcall(function() return C[name] end), name .. " is not in the library")
  end
end)

test("the declarations take the header's types", function()
  eq(ffi.sizeof("ZentilSprite"), 28, "sizeof ZentilSprite")
  eq(tostring(ffi.typeof(C.tmlGetMapSize())), "ctype<int64_t>", "tmlGetMapSize result")
  eq(type(C.pxlGetWidth(nil)), "number", "pxlGetWidth result")
  C.tmlSetMapViewSize(7, -3)
  local w, h = zentil.map_view_size()
  eq(w, 7, "width")
  eq(h, -3, "height (the high half, signed)")
end)

test("version is the header's", function()
  local want = read(source_dir .. "/include/zentil.h"):match('#define ZENTIL_VERSION_STRING "([^"]+)"')
  eq(zentil.version(), want, "version")
  eq(zentil.VERSION, want, "VERSION")
end)

test("Surface.new is blank and refuses with the reason", function()
  local s = zentil.Surface.new(3, 2)
  eq(s:width(), 3, "width")
  eq(select(2, s:size()), 2, "height")
  eq(pixel(s, 2, 1), "0 0 0 0", "pixel")
  raises("pxlNew", zentil.Surface.new, 0, 4)
  raises("whole number", zentil.Surface.new, 2.5, 4)
end)

test("surfaces are deleted by the collector or at once", function()
  local before = gdi_objects()
  for _ = 1, 20 do zentil.Surface.new(4, 4) end
  eq(gdi_objects(), before, "GDI objects after collection")
  local s = zentil.Surface.new(4, 4)
  eq(gdi_objects(), before + 1, "GDI objects with one surface")
  eq(s:delete(), 1, "pxlDelete")
  eq(gdi_objects(), before, "GDI objects after delete")
  eq(s:delete(), 1, "a second delete")
  raises("deleted", s.width, s)
end)

test("fill takes tables and ints, only within the rect", function()
  local cases = {
    {{1, 2, 3}, "3 2 1 255"}, {{1, 2, 3, 4}, "3 2 1 4"}, {0x102030, "48 32 16 255"}, {0, "0 0 0 255"},
  }
  for _, case in ipairs(cases) do
    local s = zentil.Surface.new(2, 2)
    s:fill(case[1])
    eq(pixel(s, 1, 1), case[2], "fill " .. tostring(case[1]))
  end
  local s = zentil.Surface.new(3, 1)
  s:fill(0xFFFFFF, {1, 0, 1, 1})
  eq(pixel(s, 0, 0) .. "|" .. pixel(s, 1, 0), "0 0 0 0|255 255 255 255", "rect")
  s:fill(0xFFFFFF, {0, 0, 0, 1})   -- no width: nothing (C's 0 would be the full width)
  eq(pixel(s, 0, 0), "0 0 0 0", "empty rect")
end)

test("fill refuses bad colours and bad surfaces with the reason", function()
  local s = zentil.Surface.new(1, 1)
  for _, bad in ipairs({{256, 0, 0}, {0, -1, 0}, {1, 2}, {1.5, 2, 3}, 0x1000000, -1, 0.5, "red", true}) do
    raises("zentil:", s.fill, s, bad)
  end
  eq(pixel(s, 0, 0), "0 0 0 0", "untouched")
  local not_a_bitmap = setmetatable({handle = ffi.cast("void *", 1)}, zentil.Surface)
  raises("pxlDrawColor: surface is no GDI object, not a bitmap", not_a_bitmap.fill, not_a_bitmap, 0)
end)

test("blit blends by opacity and refuses with the reason", function()
  for _, case in ipairs({{255, "0 0 200 255"}, {128, "0 0 100 255"}}) do
    local dest, src = zentil.Surface.new(2, 1), zentil.Surface.new(1, 1)
    dest:fill(0)
    src:fill({200, 0, 0})
    dest:blit(src, 1, 0, nil, case[1])
    eq(pixel(dest, 1, 0), case[2], "opacity " .. case[1])
    eq(pixel(dest, 0, 0), "0 0 0 255", "left of the blit")
  end
  local dest, src = zentil.Surface.new(2, 1), zentil.Surface.new(2, 1)
  src:fill({9, 9, 9})
  dest:blit(src, 0, 0, nil, 0)            -- nothing, no error (C returns 0)
  dest:blit(src, 0, 0, {0, 0, 1, 0})      -- no height: nothing
  eq(pixel(dest, 0, 0), "0 0 0 0", "nothing drawn")
  dest:blit(src, 1, 0, {1, 0, 1, 1})
  eq(pixel(dest, 0, 0) .. "|" .. pixel(dest, 1, 0), "0 0 0 0|9 9 9 0", "a rect of src; dest alpha kept")
  raises("opacity", dest.blit, dest, src, 0, 0, nil, 256)
  raises("zentil.Surface", dest.blit, dest, src.handle, 0, 0)
  local not_a_bitmap = setmetatable({handle = ffi.cast("void *", 1)}, zentil.Surface)
  raises("pxlDraw32: src is no GDI object, not a bitmap", dest.blit, dest, not_a_bitmap, 0, 0)
end)

test("save_png and load round-trip; load reads BMP; refusals carry the reason", function()
  local s = zentil.Surface.new(3, 2)
  for i = 0, 23 do s:pixels()[i] = i * 10 end
  s:save_png(work .. "/out.png")
  local back = zentil.Surface.load(work .. "/out.png")
  eq(ffi.string(back:pixels(), 24), ffi.string(s:pixels(), 24), "pixels")
  local part = zentil.Surface.load(work .. "/out.png", 1, 1, 2, 1)
  eq(part:width() .. "x" .. part:height(), "2x1", "part")
  eq(pixel(part, 0, 0), "160 170 180 190", "part's pixel")
  local bmp = zentil.Surface.load(source_dir .. "/tests/data/bmp/g/rgb24.bmp")
  eq(bmp:width() .. "x" .. bmp:height(), "127x64", "BMP size")
  raises("cannot open '" .. work .. "/missing.png': no such file", zentil.Surface.load, work .. "/missing.png")
  raises("pxlSavePNG: cannot write", s.save_png, s, work .. "/nowhere/out.png")
  raises("NUL", zentil.Surface.load, "a\0b.png")
end)

test("RGBA bytes for other libraries", function()
  local s = zentil.Surface.new(2, 1)
  s:fill({1, 2, 3, 4})
  eq(s:rgba(), "\1\2\3\4\1\2\3\4", "rgba")
end)

local function text_pixels(size)
  local s = zentil.Surface.new(60, 30)
  local w, h = s:draw_text("Ab", 2, 2, {10, 20, 30}, size)
  return ffi.string(s:pixels(), 60 * 30 * 4), w, h, s
end

test("draw_text keeps coverage as alpha and returns its size", function()
  local _, w, h, s = text_pixels(16)
  local tw, th = zentil.text_size("Ab", 16)
  eq(w .. "x" .. h, tw .. "x" .. th, "size")
  assert(w > 0, "no width")
  local covered = 0
  for i = 0, 60 * 30 - 1 do
    local p = s:pixels() + i * 4
    if p[3] > 0 then
      covered = covered + 1
      eq(p[0] .. " " .. p[1] .. " " .. p[2], "30 20 10", "covered pixel's colour")
    end
  end
  assert(covered > 0, "nothing drawn")
  raises("string", s.draw_text, s, 12, 0, 0)
  raises("opaque", s.draw_text, s, "a", 0, 0, {1, 2, 3, 4})
  raises("at least 1", s.draw_text, s, "a", 0, 0, nil, 0)
end)

test("set_font options default to the library's start", function()
  local start = text_pixels(20)
  zentil.set_font{face = "DejaVu Sans", weight = 400, charset = 0, italic = true}
  assert(text_pixels(20) ~= start, "the font did not change")
  zentil.set_font{}
  eq(text_pixels(20), start, "pixels after set_font{}")
  zentil.set_font{size = 24}
  eq(select(2, text_pixels()), (zentil.text_size("Ab", 24)), "set_font's size is the default size")
  for _, bad in ipairs({{face = ("x"):rep(32)}, {size = 0}, {weight = 1001}, {charset = 384}, {colour = 1}}) do
    raises("zentil:", zentil.set_font, bad)
  end
end)

test("map: load, sizes, drawing and refusals", function()
  -- A 2 x 1 map: lower tiles 0 and 1, the second cell hit-all.
  write(work .. "/m.map", "\2\0\0\0\1\0\0\0" .. "\0\0\0\0" .. "\1\1\0\0")
  zentil.load_map(work .. "/m.map")
  local w, h = zentil.map_size()
  eq(w .. "x" .. h, "2x1", "map size")
  eq(C.tmlHitTestAll(1, 0), 0, "hit-all cell")
  local sheet = zentil.Surface.new(64, 32)
  sheet:fill({1, 2, 3}, {0, 0, 32, 32})
  sheet:fill({4, 5, 6}, {32, 0, 32, 32})
  local back = zentil.Surface.new(64, 32)
  zentil.set_map_view_size(2, 1)
  zentil.draw_map(back, sheet, nil, 0, 0, 0, 0)
  zentil.draw_priority_map(back, nil, 0, 0, 0, 0)
  eq(pixel(back, 0, 0) .. "|" .. pixel(back, 40, 0), "3 2 1 255|6 5 4 255", "tiles")
  raises("'" .. work .. "/none.map'", zentil.load_map, work .. "/none.map")
  C.tmlDeleteMapData()
  raises("tmlDrawMap", zentil.draw_map, back, sheet, nil)
end)

test("raw calls keep the C meaning", function()
  local s = zentil.Surface.new(2, 2)
  eq(C.pxlDrawColor(s.handle, 7, 1, 2, 3, 0, 0, 0, 0), 1, "pxlDrawColor")
  eq(pixel(s, 1, 1), "3 2 1 7", "0 sizes: the whole surface")
  eq(C.pxlDrawColor(s.handle, 300, 1, 2, 3, 0, 0, 0, 0), 1, "pxlDrawColor")
  eq(pixel(s, 0, 0), "3 2 1 44", "low 8 bits of alpha")
  eq(C.pxlDraw32(s.handle, 0, 0, s.handle, 0, 0, 0, 0, 0), 0, "opacity 0 is refused")
end)

test("the library is found beside the module or in the installed tree without ZENTIL_LIBRARY", function()
  local library = os.getenv("ZENTIL_LIBRARY")
  local layouts = {
    {dir = work .. "/alone/", lib = work .. "/alone/libzentil.so.0"},
    {dir = work .. "/prefix/share/zentil/lua/", lib = work .. "/prefix/lib/libzentil.so.0"},
  }
  for _, layout in ipairs(layouts) do
    assert(shell(("mkdir -p '%s' && mkdir -p \"$(dirname '%s')\" && cp '%s/zentil.lua' '%s/zentil_cdef.lua' '%s'"
                       .. " && ln -sf '%s' '%s'"):format(layout.dir, layout.lib, lua_dir, lua_dir, layout.dir,
                                                        library, layout.lib)))
    local ok, out = shell(("env -u ZENTIL_LIBRARY -u LD_LIBRARY_PATH luajit -e \"package.path='%s?.lua'"
                           .. " print(require('zentil').library_path)\""):format(layout.dir))
    assert(ok, out)
    eq(out, layout.lib .. "\n", "library found")
  end
  local ok, out = shell(("ZENTIL_LIBRARY='%s/none.so' luajit -e \"package.path='%s?.lua' require('zentil')\"")
                        :format(work, layouts[1].dir))
  assert(not ok and out:find(work .. "/none.so (ZENTIL_LIBRARY)", 1, true), out)
end)

test("the README's Lua example runs as it is", function()
  local section = read(source_dir .. "/README.md"):match("\n## Using it from Lua\n(.-)\n## ")
  local code = assert(section and section:match("```lua\n(.-)```"), "no Lua example in the README")
  local dir = work .. "/readme"
  assert(shell(("mkdir -p '%s/build/native/share/zentil' && ln -s '%s/../share/zentil/assets' '%s/build/native/share/zentil/assets'")
               :format(dir, lua_dir, dir)))
  write(dir .. "/example.lua", code)
  local ok, out = shell(("cd '%s' && LUA_PATH='%s/?.lua;;' luajit example.lua"):format(dir, lua_dir))
  assert(ok, out)
  assert(out:find(zentil.version() .. "\t320", 1, true), out)
  local back = zentil.Surface.load(dir .. "/back.png")
  eq(pixel(back, 12, 12), "255 255 255 255", "the filled rect")
end)

print(("%d passed, %d failed"):format(passed, failed))
os.exit(failed == 0 and 0 or 1)
