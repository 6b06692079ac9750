-- Demo plant: the workstation "ESTACAO-DEMO" of company 1. The barcode reader and the scale
-- are on serial ports (the demo links the simulators there); labels go to a raw printer on
-- TCP port 9100. Both devices run at 9600 baud, 8 data bits, no parity, 1 stop bit. The
-- reader ends each code with a carriage return; the scale writes STX, "S" when stable, the
-- weight in 6 digits with 3 implied decimals, and CR (the simulator's default frame).
INSERT INTO zenta_pcp.balanca
    (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem,
     tamanho_seq_pesagem)
VALUES (1, 'Balança Genérica Serial', 'G', 0, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.parametro_balanca
    (id_parametro_balanca, codigo_empresa, estacao, balanca, bits_dados, bits_parada,
     bits_segundos, paridade, controle_fluxo, utiliza_estabilizacao_balancao,
     porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor,
     bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
     controle_fluxo_leitor, usa_spool_impressao_etiqueta, terminal_sem_porta_serial,
     utiliza_rfid, utiliza_leitor_ph, equip_clas_utiliza, trocar_prod_balanca_zerada,
     porta_impressora_1, terminal_dif, enviar_feedback_leitor_serial, ativa_leitor_2)
VALUES (1, 1, 'ESTACAO-DEMO', 'Balança Genérica Serial', 8, 1, 9600, 'NENHUM', 'NENHUM', 1,
        '/tmp/zenta-demo/leitor', 'SERIAL', NULL, chr(13), 9600, 8, 1, 'NENHUM',
        'NENHUM', 0, 0, 0, 0, 0, 0, 'socket://127.0.0.1:9100', 0, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.parametro_balanca_item
    (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, comunicacao,
     detectar_porta_serial, protocolo_captura_peso, tamanho_buffer, porta, bits_segundos,
     bits_dados, bits_parada, paridade, controle_fluxo, inicio_string, fim_string,
     posicoes_estab, caracter_estab, posicoes_peso, tamanho_string, numero_decimais,
     utiliza_estabilizacao_balanca, quantidade_verificacao_peso, sleep)
VALUES (1, 1, 1, 1, 'S', 0, 0, 0, '/tmp/zenta-demo/balanca', 9600, 8, 1, 'NENHUM', 'NENHUM',
        2, 13, 1, 'S', 2, 6, 3, 1, 3, 100)
ON CONFLICT DO NOTHING;
