// Program icon: an outboard motor standing upright, three-quarter view.
// Rendered large and reduced to 70x96 with a 256-colour palette.
#version 3.7;
#include "transforms.inc"
global_settings { assumed_gamma 1.0 max_trace_level 8 }
#include "propeller.inc"
#include "outboard.inc"

camera {
  orthographic
  location <-2.2, 0.47, -4.0>
  look_at <-0.55, -0.33, 0>
  right x*0.7*2.45 up y*0.96*2.45
}
background { rgbt <1,1,1,1> }

light_source { <-6,8,-8> rgb 1.1 area_light x*2, y*2, 3, 3 adaptive 1 jitter }
light_source { <4,2,-6> rgb 0.45 shadowless }
light_source { <-3,-2,-5> rgb 0.25 shadowless }

object { Outboard_Motor(1) rotate z*-4 }
