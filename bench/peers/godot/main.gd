extends Node

const SCRIPTS = 10000
const WARM_FRAMES = 60
const FRAMES = 600

var started = 0
var frames = 0
var total_usec = 0

func _ready():
	var ticker = load("res://ticker.gd")
	var clock = load("res://clock.gd")
	var first = Node.new()
	first.set_script(clock)
	first.main = self
	first.process_priority = -1000
	add_child(first)
	for i in range(SCRIPTS):
		var n = Node.new()
		n.set_script(ticker)
		add_child(n)
	var last = Node.new()
	last.set_script(clock)
	last.main = self
	last.is_stop = true
	last.process_priority = 1000
	add_child(last)

func frame_started(usec):
	started = usec

func frame_done(usec):
	frames += 1
	if frames > WARM_FRAMES:
		total_usec += usec - started
	if frames == WARM_FRAMES + FRAMES:
		var ns = 1000.0 * total_usec / FRAMES / SCRIPTS
		print("peer_ns_per_script=%.1f frames=%d scripts=%d" % [ns, FRAMES, SCRIPTS])
		get_tree().quit()
