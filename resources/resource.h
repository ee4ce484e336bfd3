// Resource ids of the module: dialog templates, their controls and string-table rows.
#ifndef KESTRUM_RESOURCE_H
#define KESTRUM_RESOURCE_H

// The id of controls that are never addressed (static texts, group boxes). The system header
// defines it too where it is included first.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Dialog templates.
#define IDD_BITMAP_PARAMETERS 1040
#define IDD_TIME_PARAMETERS 1051

// Bitmap Parameters page.
#define IDC_BITMAP_NAME 1033
#define IDC_FILTER_PYRAMIDAL 1035
#define IDC_FILTER_SUMMED_AREA 1036
#define IDC_FILTER_NONE 1037
#define IDC_ALPHA_IMAGE 1043
#define IDC_ALPHA_RGB_INTENSITY 1045
#define IDC_ALPHA_NONE 1046
#define IDC_RELOAD 1108
#define IDC_MONO_RGB_INTENSITY 1124
#define IDC_MONO_ALPHA 1125
// The alpha-source radio range: 1043 + alpha source, with 1044 (alpha source 1) never shown.
#define IDC_ALPHA_FIRST 1043
#define IDC_ALPHA_LAST 1046

// Time and fieldorder page.
#define IDC_PLAYBACK_RATE_EDIT 1025
#define IDC_PLAYBACK_RATE_SPIN 1028
#define IDC_END_LOOP 1119
#define IDC_END_PING_PONG 1120
#define IDC_END_HOLD 1121
#define IDC_START_FRAME_EDIT 1122
#define IDC_START_FRAME_SPIN 1123
#define IDC_FIELD_EVEN 1129
#define IDC_FIELD_ODD 1130

// String table rows.
#define IDS_COORDINATES 10073
#define IDS_BLUR 10082
#define IDS_OUTPUT 10100
#define IDS_PARAMETERS 10122
#define IDS_BITMAP_PARAMETERS 10131
#define IDS_TIME_PARAMETERS 10132
#define IDS_BITMAP_TEXTURE_ERROR 10172
#define IDS_PARAM_CHANGE 10183
#define IDS_CLASS_NAME 30452
#define IDS_SELECT_BITMAP_FILE 30453
#define IDS_FILE_NOT_FOUND 30467

#endif
