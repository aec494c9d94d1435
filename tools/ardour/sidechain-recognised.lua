-- Ardour (headless, Dummy backend) adds the plug-in to a stereo track and gives it a side chain:
-- the plug-in must get two main inputs and two side-chain inputs, wired to its ports 3 and 4.
-- Prints one verdict line; tests/linux_hosts/ardour_sidechain_check.cmake reads it.
local dir, plugin, format = arg[1], arg[2], arg[3]

local function verdict(ok, what)
  print((ok and "SIDECHAIN-VERDICT: OK " or "SIDECHAIN-VERDICT: FAIL ") .. what)
  if not ok then os.exit(1) end
end

local session = create_session(dir, "sidechain", 48000)
verdict(session ~= nil, "session created")
local track = session:new_audio_track(2, 2, nil, 1, "Bass", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
local proc = ARDOUR.LuaAPI.new_plugin(session, plugin, kind, "")
verdict(not proc:isnil(), "Ardour finds " .. plugin)
track:add_processor_by_index(proc, 0, nil, true)
track:add_sidechain(proc)

local insert = proc:to_insert()
local audio = ARDOUR.DataType("audio")
local main = insert:input_streams():n_audio()
local side = insert:sidechain_input():n_ports():n_audio()
local map = insert:input_map(0)
local wired = {}
for pin = 0, 3 do wired[#wired + 1] = tostring(map:get(audio, pin)) end
local summary = string.format("main inputs %d, side-chain inputs %d, pins 0-3 fed from %s",
                              main, side, table.concat(wired, ","))
verdict(main == 2 and side == 2 and wired[3] == "2" and wired[4] == "3", summary)
close_session()
