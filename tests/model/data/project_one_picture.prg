<veladvd>
<Preference File>@PROGRAM@/referenceFile.xml</Preference File>
<Working Path>@PROGRAM@/Project_1</Working Path>
<Temp Path>@PROGRAM@/Project_1/temp</Temp Path>
<OutPut Path>@PROGRAM@/Project_1/Output</OutPut Path>
<velaslideshows>
<slideshow>
<name>Trip</name>
<cover index>0</cover index>
<audio>
<originalFileName>@MUSIC@/song.mp3</originalFileName>
</audio>
<pic>
<strOriginalFile>@PICTURES@/beach.bmp</strOriginalFile>
<m_strTempFile>@PICTURES@/beach.bmp</m_strTempFile>
<VELA_SETTING>
<IS_NTSC>1</IS_NTSC>
<WOKRING_PATH/>
<TEMP_PATH>@PROGRAM@/Project_1/temp</TEMP_PATH>
<OUTPUT_PATH>@PROGRAM@/Project_1/Output</OUTPUT_PATH>
<VELA_EFFECT>
<SINGLE_EFFECT_TIME>4</SINGLE_EFFECT_TIME>
<SINGLE_EFFECT_ID>3</SINGLE_EFFECT_ID>
<SINGLE_EFFECT_INIT_TYPE>1</SINGLE_EFFECT_INIT_TYPE>
<TRANSITIO_EFFECT_TIME>1</TRANSITIO_EFFECT_TIME>
<TRANSITION_EFFECT_SETTING NAME="TRANSITION_EFFECT_CLOCK">
<TRANSITION_EFFECT_CLOCK_PARAM>
<TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>1</TRANSITION_EFFECT_CLOCK_FINGER_NUMBER>
<TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>0</TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH>
</TRANSITION_EFFECT_CLOCK_PARAM>
</TRANSITION_EFFECT_SETTING>
</VELA_EFFECT>
</VELA_SETTING>
<General>
<ContrastPos>12</ContrastPos>
</General>
<FlipHorizontally/>
</pic>
</slideshow>
</velaslideshows>
<velaMenu/>
</veladvd>
