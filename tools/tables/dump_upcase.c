/*
 * Writes to upcase.txt the UTF-16 units from 1 up that RtlUpcaseUnicodeChar changes; an unlisted
 * unit maps to itself.
 */
#include <windows.h>
#include <stdio.h>
typedef WCHAR (WINAPI *UP)(WCHAR);
int main(void){
  UP up=(UP)GetProcAddress(GetModuleHandleA("ntdll.dll"),"RtlUpcaseUnicodeChar");
  FILE*f=fopen("upcase.txt","wb");
  for(int u=1;u<0x10000;u++){ WCHAR r=up((WCHAR)u); if(r!=u) fprintf(f,"%04X %04X\n",u,r);} fclose(f); return 0; }
