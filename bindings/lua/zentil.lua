--[[ zentil for LuaJIT: the library's calls through the FFI, and a friendly
layer in Lua's style.

    local zentil = require("zentil")
    local back = zentil.Surface.new(320, 240)
    local hero = zentil.Surface.load("hero.png")      -- PNG or BMP
    back:fill({20, 30, 60})                           -- {r, g, b[, a]} or 0xRRGGBB
    back:blit(hero, 10, 10)                           -- blended by its alpha
    back:draw_text("Score 100", 8, 8, 0xFFFFFF, 16)
    back:save_png("screen.png")

zentil.C is the library itself, every export declared from zentil.h when
the library was built (zentil_cdef.lua beside this file), with its C
meaning: handles are s.handle, strings are Lua strings, results are C's.

The library is found in this order: the file named by the environment
variable ZENTIL_LIBRARY (only that one); beside this file; the lib folder of
the installed tree that holds this file as share/zentil/lua/zentil.lua; the
system's search (libzentil.so.0, or zentil.dll on Windows).

The friendly calls raise a Lua error, "zentil: " then the library's reason,
where the C call returns 0, and check their arguments (a colour component
outside 0 to 255, a fractional coordinate, text that is no string) rather
than letting C keep the low bits. A Surface deletes its bitmap when the
garbage collector takes it (ffi.gc), or at once with s:delete(). The
library keeps one map, one font description and one colour key for the
whole process, and is called from one thread at a time. ]]

local ffi = require("ffi")
local bit = require("bit")

local M = {}

local function here()
  local source = debug.getinfo(1, "S").source
  return source:sub(1, 1) == "@" and (source:sub(2):match("^(.*[/\\])") or "./") or "./"
end

local HERE = here()
local windows = ffi.os == "Windows"
local library_name = windows and "zentil.dll" or "libzentil.so.0"

local declarations = dofile(HERE .. "zentil_cdef.lua")
ffi.cdef(declarations.cdef)

local function exists(path)
  local f = io.open(path, "rb")
  if f then f:close() end
  return f ~= nil
end

--- The places tried for the library, in order: {path or name, where} pairs.
function M.library_candidates(environment, dir)
  dir = dir or HERE
  local named = environment == nil and os.getenv("ZENTIL_LIBRARY") or (environment or {}).ZENTIL_LIBRARY
  if named and named ~= "" then
    return {{named, "ZENTIL_LIBRARY"}}
  end
  local list = {{dir .. library_name, "beside the module"}}
  local prefix = dir:match("^(.*[/\\])share[/\\]zentil[/\\]lua[/\\]$")
  if prefix and not windows then
    for _, libdir in ipairs({"lib/", "lib64/"}) do
      list[#list + 1] = {prefix .. libdir .. library_name, "installed tree"}
    end
  end
  list[#list + 1] = {library_name, "system"}
  return list
end

local function load_library()
  local tried = {}
  for _, candidate in ipairs(M.library_candidates()) do
    local path, where = candidate[1], candidate[2]
    if where ~= "system" and not exists(path) then
      tried[#tried + 1] = path .. " (" .. where .. "): no such file"
    else
      local ok, loaded = pcall(ffi.load, path)
      if ok then
        M.library_path = path
        return loaded
      end
      tried[#tried + 1] = path .. " (" .. where .. "): " .. tostring(loaded)
    end
  end
  error("zentil: the library could not be loaded; tried:\n  " .. table.concat(tried, "\n  "), 0)
end

local C = load_library()
M.C = C
M.exports = declarations.exports

--- The library's version, e.g. "0.2.0".
function M.version()
  return ffi.string(C.zentilVersion())
end
M.VERSION = M.version()

--- The library's reason for the most recent failure ("" for none).
function M.last_error()
  return ffi.string(C.zentilGetError())
end

local function refused(what)
  local reason = M.last_error()
  error("zentil: " .. what .. " failed: " .. (reason ~= "" and reason or "no reason given"), 3)
end

-- ---------------------------------------------------------------------------
-- Argument checks
-- ---------------------------------------------------------------------------

local INT_MIN, INT_MAX = -2147483648, 2147483647

local function int(value, what, level)
  if type(value) ~= "number" or value ~= math.floor(value) or value < INT_MIN or value > INT_MAX then
    error("zentil: " .. what .. " must be a whole number from -2^31 to 2^31 - 1, not " .. tostring(value),
          level or 3)
  end
  return value
end

local function byte(value, what)
  if type(value) ~= "number" or value ~= math.floor(value) or value < 0 or value > 255 then
    error("zentil: " .. what .. " must be a whole number from 0 to 255, not " .. tostring(value), 4)
  end
  return value
end

-- r, g, b, a from {r, g, b}, {r, g, b, a} or 0xRRGGBB (alpha 255).
local function color(value)
  if type(value) == "table" then
    local n = #value
    if n ~= 3 and n ~= 4 then
      error("zentil: a colour is {r, g, b} or {r, g, b, a}, not " .. n .. " values", 3)
    end
    return byte(value[1], "red"), byte(value[2], "green"), byte(value[3], "blue"),
           n == 4 and byte(value[4], "alpha") or 255
  end
  if type(value) ~= "number" or value ~= math.floor(value) or value < 0 or value > 0xFFFFFF then
    error("zentil: a colour is {r, g, b[, a]} or 0xRRGGBB, not " .. tostring(value), 3)
  end
  return bit.band(bit.rshift(value, 16), 255), bit.band(bit.rshift(value, 8), 255), bit.band(value, 255), 255
end

-- x, y, w, h of a rect {x, y, w, h} for the C calls (nil: 0, 0, 0, 0, the
-- whole surface), or nil for a rect of no width or height, which C would
-- take as full size.
local function rect(value)
  if value == nil then
    return 0, 0, 0, 0
  end
  if type(value) ~= "table" or #value ~= 4 then
    error("zentil: a rect is {x, y, width, height}", 3)
  end
  local x, y, w, h = int(value[1], "x", 4), int(value[2], "y", 4), int(value[3], "width", 4), int(value[4], "height", 4)
  if w <= 0 or h <= 0 then
    return nil
  end
  return x, y, w, h
end

local function text(value, what)
  if type(value) ~= "string" then
    error("zentil: " .. what .. " must be a string, not " .. type(value), 3)
  end
  if value:find("\0", 1, true) then
    error("zentil: " .. what .. " holds a NUL byte, where C would end it", 3)
  end
  return value
end

-- ---------------------------------------------------------------------------
-- Surfaces
-- ---------------------------------------------------------------------------

local Surface = {}
Surface.__index = Surface
M.Surface = Surface

local function wrap(handle, what)
  if handle == nil then
    refused(what)
  end
  return setmetatable({handle = ffi.gc(handle, C.pxlDelete)}, Surface)
end

local function handle_of(surface, what)
  if getmetatable(surface) ~= Surface then
    error("zentil: " .. what .. " must be a zentil.Surface", 3)
  end
  if surface.handle == nil then
    error("zentil: the surface has been deleted", 3)
  end
  return surface.handle
end

--- A blank width x height surface, every byte 0.
function Surface.new(width, height)
  return wrap(C.pxlNew(int(width, "width"), int(height, "height")), "Surface.new")
end

--- A surface from the PNG or BMP file at path (UTF-8), or its part from
-- (sx, sy) of w x h pixels (0 or less: the image's full width or height).
function Surface.load(path, sx, sy, w, h)
  return wrap(C.pxlLoadImage(text(path, "the path"), int(sx or 0, "sx"), int(sy or 0, "sy"),
                             int(w or 0, "w"), int(h or 0, "h")), "Surface.load")
end

function Surface:width() return C.pxlGetWidth(handle_of(self, "self")) end
function Surface:height() return C.pxlGetHeight(handle_of(self, "self")) end
function Surface:size() return self:width(), self:height() end

--- The pixels: a uint8_t pointer to width x height x 4 bytes, row 0 first,
-- each pixel blue, green, red, alpha. Valid while the surface lives; keep
-- the surface referenced while the pointer is used.
function Surface:pixels()
  local bits = C.pxlGetBits(handle_of(self, "self"))
  if bits == nil then
    error("zentil: not a surface with addressable pixels", 2)
  end
  return ffi.cast("uint8_t *", bits)
end

--- The pixels as a string of red, green, blue, alpha bytes, row 0 first
-- (as love.image.newImageData and most image libraries take them).
function Surface:rgba()
  local w, h = self:size()
  local n = w * h * 4
  local src, out = self:pixels(), ffi.new("uint8_t[?]", n)
  for i = 0, n - 4, 4 do
    out[i], out[i + 1], out[i + 2], out[i + 3] = src[i + 2], src[i + 1], src[i], src[i + 3]
  end
  return ffi.string(out, n)
end

--- Fills rect ({x, y, w, h}; nil: all) with color, replacing the pixels.
-- A rect of no width or height fills nothing.
function Surface:fill(c, area)
  local h = handle_of(self, "self")
  local r, g, b, a = color(c)
  local x, y, w, hh = rect(area)
  if x == nil then return end
  if C.pxlDrawColor(h, a, r, g, b, x, y, w, hh) == 0 then
    refused("Surface:fill")
  end
end

--- Draws src, or its area rect ({x, y, w, h}; nil: all), with its top-left
-- corner at (x, y), blended by its alpha scaled by opacity (0 to 255,
-- default 255), as pxlDraw32 does; this surface's alpha is kept. An opacity
-- of 0 or a rect of no width or height draws nothing.
function Surface:blit(src, x, y, area, opacity)
  local dest, source = handle_of(self, "self"), handle_of(src, "src")
  opacity = byte(opacity or 255, "opacity")
  local sx, sy, w, h = rect(area)
  if sx == nil or opacity == 0 then return end
  if C.pxlDraw32(dest, int(x, "x"), int(y, "y"), source, sx, sy, w, h, opacity) == 0 then
    refused("Surface:blit")
  end
end

local font_size = 16

local function font_height(size)
  size = size == nil and font_size or int(size, "size", 4)
  if size < 1 then
    error("zentil: a text size is at least 1 pixel, not " .. size, 4)
  end
  return -size
end

--- Draws one line of UTF-8 text with its top-left corner at (x, y) in the
-- font of set_font, size pixels high (the em; nil: set_font's size), in
-- color (default white). On a clear surface the text keeps its coverage as
-- alpha. Returns the width and height it covers.
function Surface:draw_text(s, x, y, c, size)
  local h = handle_of(self, "self")
  local r, g, b, a = color(c or 0xFFFFFF)
  if a ~= 255 then
    error("zentil: text is drawn in an opaque colour; blit its surface with an opacity instead", 2)
  end
  local height = font_height(size)
  if C.pxlDrawTextUTF8(h, text(s, "the text"), height, int(x, "x"), int(y, "y"), r, g, b) == 0 then
    refused("Surface:draw_text")
  end
  return M.text_size(s, -height)
end

--- Writes the surface to path (UTF-8) as an 8-bit RGBA PNG.
function Surface:save_png(path)
  if C.pxlSavePNG(handle_of(self, "self"), text(path, "the path")) == 0 then
    refused("Surface:save_png")
  end
end

--- Deletes the bitmap now (the garbage collector would later). Returns
-- pxlDelete's result; the surface can no longer be used.
function Surface:delete()
  local h = self.handle
  if h == nil then return 1 end
  self.handle = nil
  ffi.gc(h, nil)
  return C.pxlDelete(h)
end

function Surface:__tostring()
  if self.handle == nil then return "zentil.Surface (deleted)" end
  return ("zentil.Surface %d x %d"):format(self:size())
end

-- ---------------------------------------------------------------------------
-- Text, font and map
-- ---------------------------------------------------------------------------

M.DEFAULT_FACE = "\130\108\130\114 \131\083\131\086\131\098\131\078" -- "ＭＳ ゴシック" in Shift-JIS

--- The width and height one line of UTF-8 text covers at size (nil:
-- set_font's size).
function M.text_size(s, size)
  local w, h = ffi.new("int[1]"), ffi.new("int[1]")
  if C.pxlMeasureTextUTF8(text(s, "the text"), font_height(size), w, h) == 0 then
    refused("zentil.text_size")
  end
  return w[0], h[0]
end

--- Replaces the library's font description: set_font{face = ..., size = ...,
-- weight = ..., charset = ..., pitch_and_family = ..., quality = ...,
-- italic = ..., underline = ..., strikeout = ...}, each left out taking the
-- value the library starts with (face "ＭＳ ゴシック", weight 700, charset
-- 128, pitch and family 0x31, quality 4, no styles; size 16 pixels, the
-- size of text drawn without one). face is in the ANSI code page
-- (Shift-JIS), at most 31 bytes.
function M.set_font(options)
  options = options or {}
  local known = {face = true, size = true, weight = true, charset = true, pitch_and_family = true,
                 quality = true, italic = true, underline = true, strikeout = true}
  for key in pairs(options) do
    if not known[key] then
      error("zentil: set_font has no option " .. tostring(key), 2)
    end
  end
  local face = text(options.face or M.DEFAULT_FACE, "the face name")
  if #face > 31 then
    error("zentil: a face name is at most 31 bytes, not " .. #face, 2)
  end
  local size = int(options.size or 16, "size")
  if size < 1 then
    error("zentil: a text size is at least 1 pixel, not " .. size, 2)
  end
  local weight = int(options.weight or 700, "weight")
  if weight < 0 or weight > 1000 then
    error("zentil: a weight is 0 to 1000, not " .. weight, 2)
  end
  local charset = byte(options.charset or 128, "charset")
  local pitch = byte(options.pitch_and_family or 0x31, "pitch_and_family")
  local quality = byte(options.quality or 4, "quality")
  C.pxlSetFont(face, weight, charset, pitch, quality, options.italic and 1 or 0, options.underline and 1 or 0,
               options.strikeout and 1 or 0)
  font_size = size
end

--- Loads the map file at path as the library's one map.
function M.load_map(path)
  if C.tmlLoadMapData(text(path, "the path")) == 0 then
    refused("zentil.load_map")
  end
end

-- Width from bits 0-31 and height from bits 32-63, each signed.
local function split_size(value)
  return tonumber(ffi.cast("int32_t", value)), tonumber(bit.arshift(value, 32))
end

--- The map's size in cells, width and height.
function M.map_size() return split_size(C.tmlGetMapSize()) end
--- The view size in cells, width and height.
function M.map_view_size() return split_size(C.tmlGetMapViewSize()) end
--- Sets the view size in cells.
function M.set_map_view_size(w, h) C.tmlSetMapViewSize(int(w, "w"), int(h, "h")) end

local function optional_handle(surface, what)
  if surface == nil then return nil end
  return handle_of(surface, what)
end

--- Draws the map's lower layer and ordinary upper tiles onto dest
-- (tmlDrawMap); upper may be nil.
function M.draw_map(dest, lower, upper, scroll_x, scroll_y, x, y)
  if C.tmlDrawMap(handle_of(dest, "dest"), optional_handle(lower, "lower"), optional_handle(upper, "upper"),
                  int(scroll_x or 0, "scroll_x"), int(scroll_y or 0, "scroll_y"), int(x or 0, "x"),
                  int(y or 0, "y")) == 0 then
    refused("zentil.draw_map")
  end
end

--- Draws the priority upper tiles onto dest (tmlDrawPriorityMap), over
-- what was drawn since draw_map.
function M.draw_priority_map(dest, upper, scroll_x, scroll_y, x, y)
  if C.tmlDrawPriorityMap(handle_of(dest, "dest"), optional_handle(upper, "upper"),
                          int(scroll_x or 0, "scroll_x"), int(scroll_y or 0, "scroll_y"), int(x or 0, "x"),
                          int(y or 0, "y")) == 0 then
    refused("zentil.draw_priority_map")
  end
end

return M
