--[[ A LuaJIT host: draws one map screen from the sample assets (lower
layer, a character blended between the two passes, priority layer, caption)
and writes it as a PNG file, the same pixels as examples/map_screen.py.

    luajit map_screen.lua ASSET_DIR OUT.png [SCROLL_X SCROLL_Y]

zentil.lua must be on package.path (e.g. LUA_PATH="build/native/lua/?.lua;;"
or share/zentil/lua of an installed tree); it finds the library beside
itself, in its installed tree, or by ZENTIL_LIBRARY. ]]

local zentil = require("zentil")

local SCREEN_W, SCREEN_H, TILE = 640, 480, 32

local assets, out = arg[1], arg[2]
if not out or (#arg ~= 2 and #arg ~= 4) then
  io.stderr:write("usage: luajit map_screen.lua ASSET_DIR OUT.png [SCROLL_X SCROLL_Y]\n")
  os.exit(2)
end
local scroll_x, scroll_y = tonumber(arg[3] or 320), tonumber(arg[4] or 288)

local function asset(name)
  return assets .. "/" .. name
end

local screen = zentil.Surface.new(SCREEN_W, SCREEN_H)
local lower = zentil.Surface.load(asset("lower.bmp"))
local upper = zentil.Surface.load(asset("upper.bmp"))
local hero = zentil.Surface.load(asset("characters.bmp"), 0, 0, TILE, TILE)

zentil.load_map(asset("world.map"))
local map_w, map_h = zentil.map_size()
-- Keep the screen on the map: the library clamps only negative scrolls.
scroll_x = math.max(0, math.min(scroll_x, map_w * TILE - SCREEN_W))
scroll_y = math.max(0, math.min(scroll_y, map_h * TILE - SCREEN_H))
zentil.set_map_view_size(SCREEN_W / TILE, SCREEN_H / TILE)
screen:fill({0, 0, 0})
zentil.draw_map(screen, lower, upper, scroll_x, scroll_y)
screen:blit(hero, SCREEN_W / 2 - TILE / 2, SCREEN_H / 2 - TILE / 2)
zentil.draw_priority_map(screen, upper, scroll_x, scroll_y)
screen:draw_text(("zentil map screen at %d, %d"):format(scroll_x, scroll_y), 8, 8, 0xFFFFFF, 16)
zentil.C.tmlDeleteMapData()

screen:save_png(out)
print(("map %d x %d cells, screen at (%d, %d) written to %s"):format(map_w, map_h, scroll_x, scroll_y, out))
