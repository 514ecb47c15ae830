--[[ A LÖVE 11 host: the map screen drawn with zentil every frame (lower
layer, the walking character, priority layer, caption) and shown through a
love.image ImageData and Image.

    LUA_PATH="build/native/lua/?.lua;;" love examples/love build/native/share/zentil/assets

Arrows scroll, Esc quits. With --check N, the host draws N frames, reads
back the window and compares it with the library's own last frame pixel by
pixel, prints "same pixels" or how many differ, and quits with status 0 or 1. ]]

local ffi = require("ffi")
local zentil = require("zentil")

local W, H, TILE = 640, 480, 32
local screen, lower, upper, hero
local data, image
local scroll_x, scroll_y, map_w, map_h = 320, 288, 0, 0
local check_frames, frames = nil, 0

function love.load(args)
  local assets = args[1]
  for i = 2, #args do
    if args[i] == "--check" then check_frames = tonumber(args[i + 1]) end
  end
  if not assets then
    print("usage: love examples/love ASSET_DIR [--check FRAMES]")
    love.event.quit(2)
    return
  end
  screen = zentil.Surface.new(W, H)
  lower = zentil.Surface.load(assets .. "/lower.bmp")
  upper = zentil.Surface.load(assets .. "/upper.bmp")
  hero = zentil.Surface.load(assets .. "/characters.bmp")
  zentil.load_map(assets .. "/world.map")
  map_w, map_h = zentil.map_size()
  zentil.set_map_view_size(W / TILE, H / TILE)
  data = love.image.newImageData(W, H, "rgba8")
  image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
end

-- The frame, drawn by the library into screen.
local function draw_frame()
  scroll_x = math.max(0, math.min(scroll_x, map_w * TILE - W))
  scroll_y = math.max(0, math.min(scroll_y, map_h * TILE - H))
  screen:fill(0)
  zentil.draw_map(screen, lower, upper, scroll_x, scroll_y)
  local step = math.floor(frames / 8) % 3
  screen:blit(hero, W / 2 - TILE / 2, H / 2 - TILE / 2, {step * TILE, 0, TILE, TILE})
  zentil.draw_priority_map(screen, upper, scroll_x, scroll_y)
  screen:draw_text(("zentil in LÖVE: %d, %d"):format(scroll_x, scroll_y), 8, 8, 0xFFFFFF, 16)
end

-- The surface's B G R A bytes into the ImageData's R G B A.
local function present()
  local src = screen:pixels()
  local dst = ffi.cast("uint8_t *", data:getFFIPointer())
  for i = 0, W * H * 4 - 4, 4 do
    dst[i], dst[i + 1], dst[i + 2], dst[i + 3] = src[i + 2], src[i + 1], src[i], src[i + 3]
  end
  image:replacePixels(data)
end

function love.update(dt)
  local speed = math.floor(240 * dt + 0.5)
  if love.keyboard.isDown("left") then scroll_x = scroll_x - speed end
  if love.keyboard.isDown("right") then scroll_x = scroll_x + speed end
  if love.keyboard.isDown("up") then scroll_y = scroll_y - speed end
  if love.keyboard.isDown("down") then scroll_y = scroll_y + speed end
end

function love.keypressed(key)
  if key == "escape" then love.event.quit() end
end

local function compare(shot)
  local expected = screen:rgba()
  local got = ffi.cast("uint8_t *", shot:getFFIPointer())
  local differ = 0
  for i = 0, W * H - 1 do
    local p = i * 4
    if got[p] ~= expected:byte(p + 1) or got[p + 1] ~= expected:byte(p + 2) or got[p + 2] ~= expected:byte(p + 3) then
      differ = differ + 1
    end
  end
  if differ == 0 then
    print("same pixels")
  else
    print(("%d of %d pixels differ"):format(differ, W * H))
  end
  love.event.quit(differ == 0 and 0 or 1)
end

function love.draw()
  frames = frames + 1
  draw_frame()
  present()
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.setBlendMode("replace")
  love.graphics.draw(image, 0, 0)
  if check_frames and frames == check_frames then
    love.graphics.captureScreenshot(compare)
  end
end
