-- Side-chain ducking in Ardour (headless, Dummy backend), for tools/ardour-sidechain-duck.sh.
-- A "Bass" track plays a 110 Hz sine at -24 dBFS into Brisca (threshold -20 dB, ratio 8, attack
-- 2 ms, release 80 ms); a "Kick" track plays a 60 Hz sine at -6 dBFS whose output feeds Brisca's
-- side-chain input. The Bass track's output peak is read from Ardour's own meter: with SIDE CHAIN
-- off the bass stays under the threshold and passes; with it on, the kick drives the detector.
local dir, plugin, format = arg[1], arg[2], arg[3]

local session = create_session(dir, "duck", 48000)
assert(session, "no session")
local function track(name)
  return session:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true):front()
end
local bass, kick = track("Bass"), track("Kick")

local function sine(route, hz, db)
  local generator = ARDOUR.LuaAPI.new_luaproc(session, "SinGen")
  assert(not generator:isnil(), "Ardour's SinGen is missing")
  route:add_processor_by_index(generator, 0, nil, true)
  ARDOUR.LuaAPI.set_processor_param(generator, 0, hz)
  ARDOUR.LuaAPI.set_processor_param(generator, 1, db)
end
sine(bass, 110, -24)
sine(kick, 60, -6)

local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
local brisca = ARDOUR.LuaAPI.new_plugin(session, plugin, kind, "")
assert(not brisca:isnil(), "Ardour does not find " .. plugin)
bass:add_processor_by_index(brisca, 1, nil, true)
bass:add_sidechain(brisca)
local sideChain = brisca:to_insert():sidechain_input()
for i = 0, 1 do
  assert(sideChain:audio(i):connect(kick:output():audio(i):name()) == 0, "cannot connect the side chain")
end

-- An LV2 parameter is a control named after its property; a VST3 one after its name.
local names = { dbThreshold = "Threshold", dbRatio = "Ratio", dbSideChain = "Side Chain" }
local function set(id, value)
  local automatable = brisca:to_automatable()
  for param in automatable:all_automatable_params():iter() do
    local control = automatable:automation_control(param)
    if control:name() == "property-" .. plugin .. ":" .. id or control:name() == names[id] then
      control:set_value(value, PBD.GroupControlDisposition.NoGroup)
      return
    end
  end
  error("no control for " .. id)
end
local function bassPeak()
  sleep(2)
  return bass:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
end

set("dbThreshold", 0.0909091) -- (10^(-20/20) - 0.01) / 0.99: -20 dB
set("dbRatio", 0.3846154)     -- (8 - 0.5) / 19.5
local off = bassPeak()
set("dbSideChain", 1)
local on = bassPeak()
print(string.format("DUCK %s: bass peak %.2f dBFS with SIDE CHAIN off, %.2f dBFS with it on (%.2f dB of ducking)",
                    format, off, on, off - on))
close_session()
