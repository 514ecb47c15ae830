function love.conf(t)
  t.identity = "zentil-love-host"
  t.window.title = "zentil in LÖVE"
  t.window.width, t.window.height = 640, 480
  t.window.vsync = 1
  t.modules.audio, t.modules.sound, t.modules.joystick, t.modules.physics, t.modules.video = false, false, false, false, false
end
