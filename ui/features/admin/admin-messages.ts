/** How a settings section reports back to the settings screen's one message area. */
export interface AdminMessages {
  setError: (error: unknown) => void;
  setNotice: (notice: string | null) => void;
}
